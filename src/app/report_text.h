#ifndef VANTEXER_APP_REPORT_TEXT_H_
#define VANTEXER_APP_REPORT_TEXT_H_

#include <string>
#include <string_view>

namespace vantexer {

// The caption of every message box: the program file's name (no folder) up to
// its first ".", every character after the first in lower case (ASCII only).
// "VANTEXER.EXE" -> "Vantexer", "my.tool.bin" -> "My".
std::string ApplicationTitle(std::string_view program_file_name);

// The text of the error report for a failure: `message` followed by a full
// stop when its last character's code is above that of "." (so a message that
// already ends in ".", "!" or a blank is left alone).
std::string ErrorReportText(std::string message);

}  // namespace vantexer

#endif  // VANTEXER_APP_REPORT_TEXT_H_
