#ifndef VANTEXER_SETTINGS_REPORT_TEXT_H_
#define VANTEXER_SETTINGS_REPORT_TEXT_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "mapping/model_file.h"
#include "settings/ini_file.h"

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

// The box of a vertex line that cannot be read during "proceed!": the engine's `message`, then
// on a line of its own where that line is: "'x' is not a valid floating point value\r(line 12
// of house.rwx)". `line_index` counts from 0, the number shown from 1.
std::string LineMessageText(std::string_view message, std::size_t line_index,
                            std::string_view file_name);

// The box shown once at the end of a run in which the user chose "Ignore the rest": how many
// more unreadable lines were passed over without a box ("3 more lines could not be read and
// were left as they were.", "1 more line could not be read and was left as it was."), then on a
// line of its own the first of them by number ("lines 12, 14 and 15", "line 7", "lines 12, 14,
// ..., 30 and 3 more"). `first_line_indices` holds the indices (from 0) of the first
// kListedIgnoredLines of the `count` lines or fewer; when it is empty no line is named.
inline constexpr std::size_t kListedIgnoredLines = 10;
std::string IgnoredLinesText(std::size_t count,
                             std::span<const std::size_t> first_line_indices = {});

// The window's text of a FileError: what() and, when the error knows the system's reason and
// what() does not hold it yet, the reason in brackets ("Cannot create file /m/a.bak (Permission
// denied)").
std::string FileErrorText(const FileError& error);
// The same for a settings file that could not be written: "Unable to write to /h/vantexer.ini
// (Permission denied)".
std::string FileErrorText(const IniWriteError& error);

// The window's status line after "proceed!" on the model at `path`, in one line beginning with
// the file's name: "house.rwx: 12 lines rewritten in texture 'shingles', backup house.bak",
// "house.rwx: nothing to change, it already holds these uv". `rewritten` counts the lines the
// run worked, `added` the vertex lines a whole-model projection added ("12 lines rewritten, 4
// added"); `scope` is the scope in words, empty for the whole model. A backup beside the model is
// named without its folder.
std::string ProceedStatusText(const ModelSave& save, const std::string& path, std::size_t rewritten,
                              std::string_view scope, std::size_t added = 0);

// The status line after "proceed!" on the model at `path` stopped without writing it (a box has
// said why): "house.rwx: not written".
std::string NotWrittenStatusText(const std::string& path);

// What "proceed!" tells after a rewrite of the model at `path`, when there is something to tell
// (empty otherwise): "nothing to change" when the result was the file's own bytes, "nothing to
// do" when no line was worked, the backup that another model's backup name pushed to a numbered
// name, and the other names (hard links) that keep the old content. Lines are parted by "\r".
std::string ModelSaveText(const ModelSave& save, const std::string& path);

}  // namespace vantexer

#endif  // VANTEXER_SETTINGS_REPORT_TEXT_H_
