#include "scene/texture_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;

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

TEST(FindTextureFile, MissingFolderFindsNothing) {
  EXPECT_FALSE(FindTextureFile("/nonexistent/folder", "bark", ".jpg").has_value());
}

}  // namespace
}  // namespace vantexer
