#ifndef VANTEXER_CLI_JSON_LINE_H_
#define VANTEXER_CLI_JSON_LINE_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "base/text_encoding.h"

namespace vantexer::cli {

// Every string of `j`, keys included, made UTF-8 (Utf8FromModelText): names and words of a model
// script are Latin-1 bytes more often than not, and the JSON writer refuses what is not UTF-8.
template <typename Json>
void MakeUtf8(Json& j) {
  if (j.is_string()) {
    auto& text = j.template get_ref<typename Json::string_t&>();
    if (!IsUtf8(text)) text = Utf8FromModelText(text);
  } else if (j.is_array()) {
    for (auto& element : j) MakeUtf8(element);
  } else if (j.is_object()) {
    Json fixed = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
      Json value = std::move(it.value());
      MakeUtf8(value);
      fixed[Utf8FromModelText(it.key())] = std::move(value);
    }
    j = std::move(fixed);
  }
}

// The one way every --json output (map, inspect, check) prints an object: on one line, as valid
// JSON whatever bytes its strings came from, followed by a line break.
template <typename Json>
std::string JsonLine(Json j) {
  MakeUtf8(j);
  return j.dump() + "\n";
}

// The object printed for a FILE that was not done: {"file", "status", "message"}.
inline nlohmann::json FileStatusJson(const std::string& file, std::string_view status,
                                     const std::string& message) {
  return {{"file", file}, {"status", status}, {"message", message}};
}

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_JSON_LINE_H_
