/*
 * Turns an image name from a model into a path on disk. TextureFileName rejects or completes the
 * name, TextureFolders lists the folders that exist, and FindTextureFileIn asks FindEntry for the
 * file in each until one has it. A folder that can't be listed counts as not holding the file.
 */
#include "scene/texture_files.h"

#include <string>
#include <system_error>

namespace vantexer {
namespace {

// Folds only A to Z, whatever the locale; other bytes, such as those of accented letters, must
// match exactly.
bool SameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry of `folder` named `name` without regard to case (the exact name first), of the
// wanted kind.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& folder,
                                               std::string_view name, bool want_folder) {
  std::error_code error;
  const auto fits = [&](const std::filesystem::path& p) {
    std::error_code e;
    return want_folder ? std::filesystem::is_directory(p, e)
                       : std::filesystem::is_regular_file(p, e);
  };
  // Where the file system tells case apart, Wall.jpg and wall.jpg can both exist. The exact
  // spelling wins; failing that, the first match in the directory's unspecified order is taken.
  const std::filesystem::path exact = folder / std::string(name);
  if (fits(exact)) return exact;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return std::nullopt;
    const std::filesystem::path& p = it->path();
    if (SameWithoutCase(p.filename().string(), name) && fits(p)) return p;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TextureFileName(std::string_view name,
                                           std::string_view default_extension) {
  // The length 3 is spelled out because the set ends in a NUL, which a plain literal would drop
  // from the search.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string file(name);
  // Any dot counts as an extension: with .jpg as default, "wall" becomes "wall.jpg" but "wall.v2"
  // stays as it is.
  if (file.find('.') == std::string::npos) file += default_extension;
  return file;
}

std::vector<std::filesystem::path> TextureFolders(const std::filesystem::path& model_folder,
                                                  const std::filesystem::path& extra) {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  if (std::filesystem::is_directory(model_folder, error)) folders.push_back(model_folder);
  if (auto inside = FindEntry(model_folder, "textures", true)) folders.push_back(*inside);
  const std::filesystem::path parent = model_folder.parent_path();
  // A relative path of one part has an empty parent, and a root is its own parent; neither has a
  // folder beside it.
  if (!parent.empty() && parent != model_folder) {
    if (auto beside = FindEntry(parent, "textures", true)) {
      // The model may sit in that very folder.
      if (!std::filesystem::equivalent(*beside, model_folder, error)) folders.push_back(*beside);
    }
  }
  if (!extra.empty() && std::filesystem::is_directory(extra, error)) folders.push_back(extra);
  return folders;
}

std::optional<std::filesystem::path> FindTextureFileIn(
    std::span<const std::filesystem::path> folders, std::string_view name,
    std::string_view default_extension) {
  const std::optional<std::string> file = TextureFileName(name, default_extension);
  if (!file) return std::nullopt;
  for (const std::filesystem::path& folder : folders) {
    // Folder order outranks spelling: a match that differs in case in an earlier folder beats an
    // exact one in a later folder.
    if (auto found = FindEntry(folder, *file, false)) return found;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> FindTextureFile(const std::filesystem::path& model_folder,
                                                     std::string_view name,
                                                     std::string_view default_extension) {
  return FindTextureFileIn(TextureFolders(model_folder), name, default_extension);
}

}  // namespace vantexer
