#ifndef VANTEXER_SETTINGS_REPORT_TEXT_H_
#define VANTEXER_SETTINGS_REPORT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "mapping/model_file.h"

namespace vantexer {

// The caption of every message box: the program file's name (no folder) up to
// its first ".", every character after the first in lower case (ASCII only).
// "VANTEXER.EXE" -> "Vantexer", "my.tool.bin" -> "My".
std::string ApplicationTitle(std::string_view program_file_name);

// The text of the error report for a failure: `message` followed by a full
// stop when its last character's code is above that of "." (so a message that
// already ends in ".", "!" or a blank is left alone).
std::string ErrorReportText(std::string message);

// The text a message box shows: `text` itself up to kMaxShownTextLength bytes; a longer one
// keeps its start and its end around a "…", cut between UTF-8 characters. A model line can hold
// a "number" of many megabytes, and a box with all of it would take minutes to lay out.
inline constexpr std::size_t kMaxShownTextLength = 1000;
std::string ShownText(std::string text);

// The box shown once at the end of a run in which the user chose "Ignore the rest": how many
// more unreadable lines were passed over without a box ("3 more lines could not be read and
// were left as they were.", "1 more line could not be read and was left as it was.").
std::string IgnoredLinesText(std::size_t count);

// What "proceed!" tells after a rewrite of the model at `path`, when there is something to tell
// (empty otherwise): "nothing to change" when the result was the file's own bytes, "nothing to
// do" when no line was worked, the backup that another model's backup name pushed to a numbered
// name, and the other names (hard links) that keep the old content. Lines are parted by "\r".
std::string ModelSaveText(const ModelSave& save, const std::string& path);

}  // namespace vantexer

#endif  // VANTEXER_SETTINGS_REPORT_TEXT_H_
