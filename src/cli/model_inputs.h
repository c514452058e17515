#ifndef VANTEXER_CLI_MODEL_INPUTS_H_
#define VANTEXER_CLI_MODEL_INPUTS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command/map_request.h"

namespace vantexer::cli {

// Why a file is not taken for a model script: its name does not end in ".rwx" (any case), or
// its first kModelHeadBytes hold a NUL byte (ModelScriptProblem, on mapping/model_kind.h's rule,
// the window's too). Empty when it looks like one, or when it cannot be
// read (opening it later reports why). `name` "-" is standard input, whose bytes are `bytes`.
std::string NotAModelScript(const std::string& name, const std::string* bytes = nullptr);

// What every command says when it refuses `name` for `why` (a NotAModelScript text).
std::string RefusedText(const std::string& name, const std::string& why);

// The FILE arguments with every file named again (by another spelling or through a link) left
// out after its first mention; a name that cannot be opened is kept, to be reported later.
// `repeats` receives each left-out name with the first name of its file.
std::vector<std::string> DistinctFiles(const std::vector<std::string>& files,
                                       std::vector<std::pair<std::string, std::string>>& repeats);

// True iff `a` and `b` name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_MODEL_INPUTS_H_
