// Where the model preview finds the images a model names.

#ifndef VANTEXER_SCENE_TEXTURE_FILES_H_
#define VANTEXER_SCENE_TEXTURE_FILES_H_

#include <filesystem>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

namespace vantexer {

// The regular file that holds the texture (or mask) `name` of a model in `model_folder`: the
// name as written, with `default_extension` (".jpg" for a texture, ".bmp" for a mask) added
// when it has none, looked up in the folders TextureFolders(model_folder) gives; file and folder
// names compare without ASCII case. nullopt when there is none, and for a name that is empty,
// ".", "..", or holds a path separator or a NUL byte: a model may only name images in those
// folders.
// The extensions added to a texture's and a mask's name that has none.
inline constexpr std::string_view kTextureExtension = ".jpg";
inline constexpr std::string_view kMaskExtension = ".bmp";

// The file name that holds the texture (or mask) `name`: the name as written, with
// `default_extension` added when it has none; nullopt for a name that is empty, ".", "..", or
// holds a path separator or a NUL byte. Compared without ASCII case to the files there are.
std::optional<std::string> TextureFileName(std::string_view name,
                                           std::string_view default_extension);

std::optional<std::filesystem::path> FindTextureFile(const std::filesystem::path& model_folder,
                                                     std::string_view name,
                                                     std::string_view default_extension);

// The folders a model's images are looked for in, in this order: the model's folder, its
// `textures` folder, the `textures` folder beside it (worlds keep `models` and `textures` side by
// side), and `extra` (a folder the user picked) when it is not empty. Folder names compare
// without ASCII case; folders that are not there are left out.
std::vector<std::filesystem::path> TextureFolders(const std::filesystem::path& model_folder,
                                                  const std::filesystem::path& extra = {});

// FindTextureFile over `folders`, in their order.
std::optional<std::filesystem::path> FindTextureFileIn(
    std::span<const std::filesystem::path> folders, std::string_view name,
    std::string_view default_extension);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_TEXTURE_FILES_H_
