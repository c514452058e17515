#include "settings/report_text.h"

namespace vantexer {

std::string ApplicationTitle(std::string_view program_file_name) {
  const auto slash = program_file_name.find_last_of("/\\");
  if (slash != std::string_view::npos) program_file_name.remove_prefix(slash + 1);
  std::string title(program_file_name.substr(0, program_file_name.find('.')));
  for (std::size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  }
  return title;
}

std::string ErrorReportText(std::string message) {
  // Compared as unsigned bytes: a UTF-8 tail byte counts as above ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

std::string ShownText(std::string text) {
  if (text.size() <= kMaxShownTextLength) return text;
  // A UTF-8 continuation byte (10xxxxxx) never starts a cut-off part.
  const auto continuation = [&text](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  std::size_t head = kMaxShownTextLength * 2 / 3;
  while (head > 0 && continuation(head)) --head;
  std::size_t tail = text.size() - kMaxShownTextLength / 3;
  while (tail < text.size() && continuation(tail)) ++tail;
  return text.substr(0, head) + "\xe2\x80\xa6" + text.substr(tail);
}

std::string IgnoredLinesText(std::size_t count) {
  if (count == 1) return "1 more line could not be read and was left as it was.";
  return std::to_string(count) + " more lines could not be read and were left as they were.";
}

std::string ModelSaveText(const ModelSave& save, const std::string& path) {
  switch (save.result) {
    case ModelSave::Result::kUnchanged:
      return "nothing to change: " + path + " already holds these uv; it was not written.";
    case ModelSave::Result::kNothingToDo:
      return "nothing to do: " + path + " has no vertex line to rewrite; it was not written.";
    case ModelSave::Result::kWritten:
      break;
  }
  std::string text;
  if (!save.shares_backup_name_with.empty()) {
    text += save.shares_backup_name_with + " beside it has the same backup name " +
            BackupName(save.shares_backup_name_with) +
            ", which is never replaced; the old content is kept as " + save.backup + ".";
  }
  if (save.other_links > 0) {
    if (!text.empty()) text += "\r";
    const bool one = save.other_links == 1;
    text += path + " had " + std::to_string(save.other_links) +
            (one ? " other name (a hard link)" : " other names (hard links)") +
            "; it is a new file now, and " + (one ? "that name keeps" : "those names keep") +
            " the old content.";
  }
  return text;
}

}  // namespace vantexer
