// The --json output of map, inspect and check over arbitrary model scripts and file names. Besides
// crashes it checks that
//  - every object is printed as exactly one line, ending in a line break;
//  - every such line is valid JSON (names, words and file names that are not UTF-8 read as
//    Latin-1), and reads back with the file name it was given;
//  - the object of a file not done (status and message) is valid JSON as well.
// The input's first line is the file name, the rest the model script.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "cli/check_json.h"
#include "cli/inspect_json.h"
#include "cli/json_line.h"
#include "cli/map_json.h"
#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "model/model.h"
#include "model/model_summary.h"
#include "report/projection_report.h"

namespace {

using namespace vantexer;

[[noreturn]] void Fail(const char* what, const std::string& line) {
  std::fprintf(stderr, "property failed: %s: %s\n", what, line.c_str());
  std::abort();
}

void CheckLine(const std::string& line, const std::string& file) {
  if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) {
    Fail("not one line", line);
  }
  const std::string_view text(line.data(), line.size() - 1);
  if (!nlohmann::json::accept(text)) Fail("not valid JSON", line);
  if (nlohmann::json::parse(text).at("file") != Utf8FromModelText(file)) {
    Fail("another file name", line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t end_of_name = std::min(input.find('\n'), input.size());
  const std::string file = input.substr(0, end_of_name);
  const LineList lines = LineList::FromBytes(input.substr(std::min(end_of_name + 1, size)));
  const MapParameters params;

  // map
  std::vector<nlohmann::json> messages;
  TkvVantexer mapper;
  LineList out;
  mapper.MapUV(lines, out, params, [&](const std::string& message, std::size_t line) {
    messages.push_back({{"line", line + 1}, {"text", message}});
  });
  messages.push_back({{"text", "'" + file + "': a note"}});
  CheckLine(cli::JsonLine(cli::MapJson(file, "rewritten", file, &mapper.Summary(), messages)),
            file);

  // inspect
  const Model model = ReadModel(lines);
  CheckLine(cli::JsonLine(cli::SummaryJson(file, model, Summarize(model))), file);

  // check
  std::vector<std::string> warnings;
  const ProjectionReport report =
      BuildProjectionReport(lines, model, params, [&](const std::string& message, std::size_t) {
        warnings.push_back(message);
      });
  CheckLine(cli::JsonLine(cli::CheckJson(file, report, warnings)), file);

  // A file not done.
  CheckLine(cli::JsonLine(cli::FileStatusJson(file, "failed", "cannot open '" + file + "'")),
            file);
  return 0;
}
