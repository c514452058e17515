/*
 * Builds the texts the user sees about files, lines and saves. Line positions come in as indices
 * from 0 and are shown counted from 1, and "\r" separates the lines within a message. Singular and
 * plural wording is chosen by count.
 */
#include "settings/report_text.h"

#include <algorithm>

#include "base/file_replace.h"

namespace vantexer {

// Cuts at the first dot of the file name, not the last, and leaves the first letter's case alone:
// "/opt/TOOL.V2.exe" gives "Tool". Only ASCII capitals are lowered.
std::string ApplicationTitle(std::string_view program_file_name) {
  const auto slash = program_file_name.find_last_of("/\\");
  if (slash != std::string_view::npos) program_file_name.remove_prefix(slash + 1);
  std::string title(program_file_name.substr(0, program_file_name.find('.')));
  for (std::size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  }
  return title;
}

// Letters, digits, ":" and "?" sort above "." and get a full stop after them; "!", ")" and "."
// itself do not, and an empty message stays empty.
std::string ErrorReportText(std::string message) {
  // Compared as unsigned bytes: a UTF-8 tail byte counts as above ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

// Keeps the first two thirds and the last third of the allowed bytes, with a three-byte ellipsis
// between them; a limit of 900 would keep 600 and 300. The result can therefore be up to three
// bytes longer than the limit.
std::string ShownText(std::string text) {
  if (text.size() <= kMaxShownTextLength) return text;
  // A UTF-8 continuation byte (10xxxxxx) never starts a cut-off part.
  const auto continuation = [&text](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  // The head's cut moves back and the tail's moves forward, so a character split by either cut is
  // dropped whole and neither part grows.
  std::size_t head = kMaxShownTextLength * 2 / 3;
  while (head > 0 && continuation(head)) --head;
  std::size_t tail = text.size() - kMaxShownTextLength / 3;
  while (tail < text.size() && continuation(tail)) ++tail;
  return text.substr(0, head) + "\xe2\x80\xa6" + text.substr(tail);
}

namespace {

// The part of `path` after its last "/".
std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string LineMessageText(std::string_view message, std::size_t line_index,
                            std::string_view file_name) {
  std::string text(message);
  text += "\r(line " + std::to_string(line_index + 1) + " of ";
  text += file_name;
  text += ')';
  return text;
}

std::string IgnoredLinesText(std::size_t count, std::span<const std::size_t> first_line_indices) {
  std::string text = count == 1 ? "1 more line could not be read and was left as it was."
                                : std::to_string(count) +
                                      " more lines could not be read and were left as they were.";
  if (first_line_indices.empty()) return text;
  // The caller may pass fewer indices than there are ignored lines, or more than are to be listed;
  // the smallest of the three keeps the loop inside the span and the subtraction below from
  // wrapping.
  const std::size_t listed = std::min({first_line_indices.size(), kListedIgnoredLines, count});
  const std::size_t more = count - listed;
  text += listed == 1 && more == 0 ? "\rline " : "\rlines ";
  for (std::size_t i = 0; i < listed; ++i) {
    if (i > 0) text += more == 0 && i + 1 == listed ? " and " : ", ";
    text += std::to_string(first_line_indices[i] + 1);
  }
  if (more > 0) text += " and " + std::to_string(more) + " more";
  return text;
}

namespace {

// Adds the system's reason in brackets unless it is unknown or the message already contains it, so
// it is not said twice.
std::string WithReason(std::string text, const std::string& reason) {
  if (!reason.empty() && text.find(reason) == std::string::npos) text += " (" + reason + ")";
  return text;
}

}  // namespace

std::string FileErrorText(const FileError& error) {
  return WithReason(error.what(), error.reason());
}

std::string FileErrorText(const IniWriteError& error) {
  return WithReason(error.what(), error.reason());
}

// A written file gives, for example, "ship.x: 12 lines rewritten, 3 added in Hull, backup
// ship.bak". The other two results return early, so the counts, scope and backup are not looked at
// for them.
std::string ProceedStatusText(const ModelSave& save, const std::string& path, std::size_t rewritten,
                              std::string_view scope, std::size_t added) {
  std::string text(FileNameOf(path));
  switch (save.result) {
    case ModelSave::Result::kUnchanged:
      return text + ": nothing to change, it already holds these uv";
    case ModelSave::Result::kNothingToDo:
      return text + ": nothing to change, it has no vertex line to rewrite";
    case ModelSave::Result::kWritten:
      break;
  }
  text += ": " + std::to_string(rewritten) + (rewritten == 1 ? " line" : " lines") + " rewritten";
  if (added > 0) text += ", " + std::to_string(added) + " added";
  if (!scope.empty()) {
    text += " in ";
    text += scope;
  }
  if (save.backup.empty()) return text + ", no backup";
  // A backup in the model's own folder is shown by name alone; one elsewhere keeps its full path,
  // as the name would not tell where it is.
  const bool beside = FolderOf(save.backup) == FolderOf(path);
  text += ", backup ";
  text += beside ? std::string(FileNameOf(save.backup)) : save.backup;
  return text;
}

std::string NotWrittenStatusText(const std::string& path) {
  return std::string(FileNameOf(path)) + ": not written";
}

// After a successful write this is empty unless there is something unusual to tell: a backup name
// shared with another file, or hard links to the old file. Both notes can appear, the second on a
// new line.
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
