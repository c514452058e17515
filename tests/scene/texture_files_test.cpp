/*
 * Checks how a texture name is turned into an image file on disk, using small folder trees. The
 * first two tests build their tree in a temporary folder and compare hits by file identity, so the
 * spelling of a path does not matter. FindTextureFile starts from a model's folder alone, while
 * FindTextureFileIn searches a list such as TextureFolders builds, which can include a picked
 * folder.
 */
#include "scene/texture_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;

// The parent folder must exist already: a stream that fails to open makes no file and reports
// nothing here.
void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(FindTextureFile, BesideTheModelThenInTexturesWithoutCase) {
  const testing_support::TempFolder folder;
  const fs::path root = folder.path();
  fs::create_directory(root / "Textures");
  Touch(root / "Bark.JPG");
  Touch(root / "Textures" / "leaf.png");
  Touch(root / "Textures" / "bark.jpg");  // the one beside the model wins
  Touch(root / "Textures" / "awd1m.bmp");
  fs::create_directory(root / "stone.jpg");  // a folder is no image

  // The extension only serves names without one: "leaf" is tried as leaf.jpg and misses leaf.png,
  // while "leaf.PNG" keeps its own. A name with a path in it finds nothing, even where that file
  // exists.
  const struct {
    const char* name;
    const char* extension;
    const char* found;  // relative to the folder; "" for none
  } rows[] = {
      {"bark", ".jpg", "Bark.JPG"},
      {"BARK.jpg", ".jpg", "Bark.JPG"},
      {"leaf.PNG", ".jpg", "Textures/leaf.png"},
      {"leaf", ".jpg", ""},
      {"awd1m", ".bmp", "Textures/awd1m.bmp"},
      {"stone", ".jpg", ""},
      {"", ".jpg", ""},
      {"..", ".jpg", ""},
      {"Textures/leaf.png", ".jpg", ""},
      {"../Bark.JPG", ".jpg", ""},
      {"/etc/passwd", ".jpg", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto found = FindTextureFile(root, row.name, row.extension);
    if (*row.found == '\0') {
      EXPECT_FALSE(found.has_value());
    } else {
      ASSERT_TRUE(found.has_value());
      EXPECT_TRUE(fs::equivalent(*found, root / row.found));
    }
  }
}

// A world keeps its models and its textures in sibling folders; a folder the user picked comes
// last.
TEST(FindTextureFile, SiblingTexturesFolderAndAPickedFolder) {
  const testing_support::TempFolder folder;
  const fs::path root = folder.path();
  fs::create_directories(root / "world" / "models");
  fs::create_directories(root / "world" / "TEXTURES");
  fs::create_directories(root / "picked");
  Touch(root / "world" / "TEXTURES" / "brick.jpg");
  Touch(root / "picked" / "door.png");
  const fs::path models = root / "world" / "models";
  const std::vector<fs::path> folders = TextureFolders(models, root / "picked");
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_TRUE(fs::equivalent(folders[1], root / "world" / "TEXTURES"));
  const auto brick = FindTextureFile(models, "brick", ".jpg");
  ASSERT_TRUE(brick.has_value());
  EXPECT_TRUE(fs::equivalent(*brick, root / "world" / "TEXTURES" / "brick.jpg"));
  // door.png lies only in the picked folder, which this call is not given; the list below holds
  // it.
  EXPECT_FALSE(FindTextureFile(models, "door.png", ".jpg").has_value());
  EXPECT_TRUE(FindTextureFileIn(folders, "door.png", ".jpg").has_value());
  // A model inside a textures folder does not list it twice.
  EXPECT_EQ(TextureFolders(root / "world" / "TEXTURES").size(), 1u);
}

// A missing folder gives an empty result, not an exception, which would fail the test.
TEST(FindTextureFile, MissingFolderFindsNothing) {
  EXPECT_FALSE(FindTextureFile("/nonexistent/folder", "bark", ".jpg").has_value());
}

}  // namespace
}  // namespace vantexer
