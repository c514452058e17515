/*
 * Computes where a second window goes beside the main one, and where the main one can move when
 * there is no such place. MakeRoomBeside asks PlaceBeside first, so it gives no move while a place
 * exists.
 */
#include "settings/window_placement.h"

#include <algorithm>

namespace vantexer {

std::optional<WindowRect> PlaceBeside(const WindowRect& main, int width, int height, int min_width,
                                      const WindowRect& screen) {
  if (main.Right() <= screen.left || main.left >= screen.Right() || main.Bottom() <= screen.top ||
      main.top >= screen.Bottom()) {
    return std::nullopt;
  }
  // Either room can be negative when main reaches past that edge of the screen.
  const int room_right = screen.Right() - (main.Right() + kBesideGap);
  const int room_left = main.left - kBesideGap - screen.left;
  WindowRect placed;
  if (room_right >= width) {
    placed.width = width;
    placed.left = main.Right() + kBesideGap;
  } else if (room_left >= width) {
    placed.width = width;
    placed.left = main.left - kBesideGap - width;
  } else if (std::max(room_right, room_left) >= min_width) {
    placed.width = std::max(room_right, room_left);
    placed.left = room_right >= room_left ? main.Right() + kBesideGap : screen.left;
  } else {
    return std::nullopt;
  }
  placed.height = std::min(height, screen.height);
  placed.top = std::max(screen.top, std::min(main.top, screen.Bottom() - placed.height));
  return placed;
}

std::optional<WindowRect> MakeRoomBeside(const WindowRect& main, int width, int min_width,
                                         const WindowRect& screen) {
  // The height of 1 is a stand-by value: height never decides whether PlaceBeside finds a place.
  if (PlaceBeside(main, width, 1, min_width, screen)) return std::nullopt;
  const int room = screen.width - main.width - kBesideGap;
  if (room < min_width) return std::nullopt;
  WindowRect moved = main;
  // On a screen 1000 wide with main at 600 and width 300, the pair is 908 and main starts 46 from
  // the left edge.
  const int pair = main.width + kBesideGap + std::min(width, room);
  moved.left = screen.left + (screen.width - pair) / 2;
  // Off the screen vertically, it comes back to its top.
  if (moved.top < screen.top || moved.top >= screen.Bottom()) moved.top = screen.top;
  return moved;
}

}  // namespace vantexer
