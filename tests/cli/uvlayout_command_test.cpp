// vantexer-cli uvlayout, run as the real program on the example house.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::RunProgram;
using testing_support::WriteBytes;

const std::string kHouse = (fs::path(VANTEXER_SOURCE_DIR) / "examples/house.rwx").string();

class UvLayoutCommand : public testing::Test {
 protected:
  testing_support::CliRun Run(const std::vector<std::string>& arguments) {
    return RunProgram(VANTEXER_CLI_PATH, arguments, folder_.path());
  }
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

  // Google Test builds a new fixture for each TEST_F, so each test starts with a folder of its own
  // and sees no picture left by another test.
  testing_support::TempFolder folder_;
};

// Reads four bytes with the most significant first, the order in which PNG stores its integers: 00
// 00 01 2C gives 1 * 256 + 44 = 300. The index is not checked here, so the caller must know that
// at + 3 lies inside the string.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Without the cast a byte from 0x80 up could be a negative char, whose sign bits would overwrite
  // the bytes already shifted in.
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST_F(UvLayoutCommand, WritesASquarePngOfTheAskedSize) {
  // The first row gives no size and expects 1024; the last gives two sizes and expects the later
  // one. The sides all differ, so a picture left by the row before cannot pass for the new one.
  const struct {
    std::vector<std::string> options;
    std::uint32_t side;
  } rows[] = {
      {{"--method", "box"}, 1024},
      {{"--current", "--size", "300"}, 300},
      {{"--method", "cylinder", "--tile", "2", "--size", "64", "--size", "65"}, 65},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.options.front());
    std::vector<std::string> arguments{"uvlayout", "-o", Path("house.PNG"), kHouse};
    arguments.insert(arguments.begin() + 1, row.options.begin(), row.options.end());
    const auto run = Run(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string png = ReadBytes(Path("house.PNG")).value_or("");
    // A missing or short picture must stop the row here, because substr(12, 4) throws on an empty
    // string.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // The 8 signature bytes are followed by the chunk's length and type, 4 bytes each, so the
    // width starts at 16 and the height at 20.
    EXPECT_EQ(BigEndian(png, 16), row.side);
    EXPECT_EQ(BigEndian(png, 20), row.side);
    EXPECT_EQ(png[24], 8);  // bits per channel
    EXPECT_EQ(png[25], 6);  // RGBA
  }
}

// The <polygon> elements of an SVG picture, each as its corners' numbers; a corner that is not
// "X,Y" fails the test.
std::vector<std::vector<double>> Polygons(const std::string& svg) {
  std::vector<std::vector<double>> polygons;
  const std::string head = "<polygon points=\"";
  for (std::size_t at = svg.find(head); at != std::string::npos; at = svg.find(head, at)) {
    at += head.size();
    const std::string points = svg.substr(at, svg.find('"', at) - at);
    std::vector<double> corners;
    std::istringstream words(points);
    for (std::string corner; words >> corner;) {
      const std::size_t comma = corner.find(',');
      std::size_t x_end = 0, y_end = 0;
      corners.push_back(std::stod(corner.substr(0, comma), &x_end));
      corners.push_back(std::stod(corner.substr(comma + 1), &y_end));
      // stod stops at the first character it cannot use, so both ends are compared: in "1.5,2" the
      // comma is at 3, x_end must be 3 and y_end 5 - 3 - 1 = 1. Without a comma, comma + 1 wraps
      // to 0 and both calls read the whole word, which this check then rejects.
      EXPECT_TRUE(comma != std::string::npos && x_end == comma &&
                  y_end == corner.size() - comma - 1)
          << corner;
    }
    polygons.push_back(corners);
  }
  return polygons;
}

TEST_F(UvLayoutCommand, SvgDrawsEachFaceTheRunWorksOnce) {
  // Under Front every uv of the house lies in the tile, so each worked face shows once (check
  // counts them), tinted ones twice (fill and outline).
  auto run = Run({"check", "--json", "--texture", "brick", kHouse});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json check = nlohmann::json::parse(run.out);
  const int worked = check["faces_worked"];
  const int flagged = worked - check["new"]["fine"].get<int>();
  // If no face were flagged, the polygon count below could not show whether tinted faces get their
  // second polygon. With 10 worked and 7 fine, 3 are flagged and 13 polygons are expected.
  ASSERT_GT(flagged, 0);

  run = Run({"uvlayout", "--texture", "brick", "--size", "200", "-o", Path("brick.svg"), kHouse});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = ReadBytes(Path("brick.svg")).value_or("");
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\""),
            std::string::npos);
  const auto polygons = Polygons(svg);
  EXPECT_EQ(static_cast<int>(polygons.size()), worked + flagged);
  for (const auto& corners : polygons) {
    EXPECT_GE(corners.size(), 6u);
    for (const double value : corners) {
      EXPECT_GE(value, 0);
      EXPECT_LE(value, 200);
    }
  }
}

TEST_F(UvLayoutCommand, RefusesWhatItCannotDraw) {
  WriteBytes(Path("old.png"), "old picture");
  // Status 2 goes with rows whose arguments alone are at fault, status 1 with rows that fail on
  // the model, the scope or the folder.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;
  } rows[] = {
      {"a name of another format",
       {"-o", Path("house.jpg"), kHouse},
       2,
       "use a name ending in .png or .svg"},
      {"a name without extension", {"-o", Path("png"), kHouse}, 2, "names no picture format"},
      {"no output", {kHouse}, 2, "--output is required"},
      {"delete mode",
       {"--delete-uv", "-o", Path("old.png"), kHouse},
       2,
       "--delete-uv: draws no uv"},
      {"a size too large",
       {"--size", "20000", "-o", Path("old.png"), kHouse},
       2,
       "'20000' is not a whole number from 1 to 16384"},
      {"a missing model", {"-o", Path("old.png"), Path("gone.rwx")}, 1, "gone.rwx"},
      {"a scope that matches nothing",
       {"--texture", "glass", "-o", Path("old.png"), kHouse},
       1,
       "no face in texture 'glass'; nothing written"},
      {"a folder that is not there", {"-o", Path("no/such/house.png"), kHouse}, 1, "cannot"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments{"uvlayout"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const auto run = Run(arguments);
    EXPECT_EQ(run.status, row.status);
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    // Checked after each row, so a run that empties or replaces the existing picture before it
    // refuses is caught at the row that did it.
    EXPECT_EQ(ReadBytes(Path("old.png")), "old picture");
  }
  EXPECT_FALSE(fs::exists(Path("house.jpg")));
}

}  // namespace
}  // namespace vantexer
