/*
 * Checks where a second window goes beside a main one, using plain rectangles so no real window is
 * needed. PlaceBeside gives the rectangle of the second window, or nullopt when neither side is
 * wide enough. MakeRoomBeside gives a new position for the main window, which is then fed back to
 * PlaceBeside. Both keep a gap of 8 between the windows, which the expected numbers include.
 */
#include "settings/window_placement.h"

#include <gtest/gtest.h>

#include <optional>

namespace vantexer {
namespace {

TEST(WindowPlacementTest, BesideTheMainWindowWhereThereIsRoom) {
  const WindowRect screen{0, 0, 1920, 1080};
  const WindowRect small_screen{0, 0, 1280, 1024};
  const struct {
    const char* name;
    WindowRect screen;
    WindowRect main;
    // The size asked for; the placed window may be narrower or lower. With main at 671, width 577,
    // the right side starts at 671 + 577 + 8 = 1256 and leaves 1920 - 1256 = 664 of the 1000
    // asked.
    int width, height;
    std::optional<WindowRect> placed;
  } cases[] = {
      {"right", screen, {0, 100, 600, 500}, 1000, 640, WindowRect{608, 100, 1000, 640}},
      {"left, no room on the right",
       screen,
       {1300, 100, 600, 500},
       1000,
       640,
       WindowRect{292, 100, 1000, 640}},
      {"right, narrower: the room is under the width asked",
       screen,
       {671, 300, 577, 490},
       1000,
       640,
       WindowRect{1256, 300, 664, 640}},
      {"left, narrower", screen, {1000, 0, 577, 490}, 1200, 640, WindowRect{0, 0, 992, 640}},
      {"raised to end on the screen",
       screen,
       {0, 800, 600, 200},
       1000,
       640,
       WindowRect{608, 440, 1000, 640}},
      {"taller than the screen",
       screen,
       {0, 800, 600, 200},
       1000,
       2000,
       WindowRect{608, 0, 1000, 1080}},
      {"no side has room enough", small_screen, {351, 300, 577, 490}, 1000, 640, std::nullopt},
      {"main window off the screen", screen, {2000, 0, 577, 490}, 1000, 640, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 600 is the least width accepted: on the small screen the sides offer 343 and 344, hence
    // nullopt.
    EXPECT_EQ(PlaceBeside(c.main, c.width, c.height, 600, c.screen), c.placed);
  }
}

TEST(WindowPlacementTest, AScreenThatDoesNotStartAtZero) {
  const WindowRect screen{1920, 24, 1280, 1000};
  EXPECT_EQ(PlaceBeside({1920, 24, 577, 490}, 600, 400, 600, screen),
            (WindowRect{2505, 24, 600, 400}));
  // Main ends at the screen's right edge, 3200, so the window goes left: 2623 - 8 - 600 = 2015.
  EXPECT_EQ(PlaceBeside({2623, 24, 577, 490}, 600, 400, 600, screen),
            (WindowRect{2015, 24, 600, 400}));
}

// The main window centred on a common screen leaves no room for a wide window on either side:
// moved, the two fit side by side.
TEST(WindowPlacementTest, RoomMadeByMovingTheMainWindow) {
  const struct {
    const char* name;
    WindowRect screen, main;
    int width, min_width;
    // The pair is centred, rounding down: (1920 - 577 - 8 - 1000) / 2 gives 167. Nullopt means
    // either that no move helps or that none is needed.
    std::optional<WindowRect> moved;
    std::optional<WindowRect> placed;  // PlaceBeside of the moved main
  } cases[] = {
      {"pair centred",
       {0, 0, 1920, 1080},
       {671, 295, 577, 490},
       1000,
       953,
       WindowRect{167, 295, 577, 490},
       WindowRect{752, 295, 1000, 640}},
      {"just room",
       {0, 0, 1600, 900},
       {511, 205, 577, 490},
       1000,
       953,
       WindowRect{7, 205, 577, 490},
       WindowRect{592, 205, 1000, 640}},
      {"narrower than asked",
       {0, 0, 1540, 900},
       {481, 205, 577, 490},
       1000,
       953,
       WindowRect{0, 205, 577, 490},
       WindowRect{585, 205, 955, 640}},
      {"screen too narrow",
       {0, 0, 1280, 1024},
       {351, 271, 577, 490},
       1000,
       953,
       std::nullopt,
       std::nullopt},
      {"room already", {0, 0, 1920, 1080}, {0, 0, 577, 490}, 1000, 953, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<WindowRect> moved = MakeRoomBeside(c.main, c.width, c.min_width, c.screen);
    EXPECT_EQ(moved, c.moved);
    // Without a move there is no rectangle to dereference, so placed goes unchecked in those rows.
    if (moved) {
      EXPECT_EQ(PlaceBeside(*moved, c.width, 640, c.min_width, c.screen), c.placed);
    }
  }
}

}  // namespace
}  // namespace vantexer
