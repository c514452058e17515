#include "settings/window_placement.h"

#include <algorithm>

namespace vantexer {

std::optional<WindowRect> PlaceBeside(const WindowRect& main, int width, int height,
                                      const WindowRect& screen) {
  if (main.Right() <= screen.left || main.left >= screen.Right() || main.Bottom() <= screen.top ||
      main.top >= screen.Bottom()) {
    return std::nullopt;
  }
  const int room_right = screen.Right() - (main.Right() + kBesideGap);
  const int room_left = main.left - kBesideGap - screen.left;
  WindowRect placed;
  if (room_right >= width) {
    placed.width = width;
    placed.left = main.Right() + kBesideGap;
  } else if (room_left >= width) {
    placed.width = width;
    placed.left = main.left - kBesideGap - width;
  } else if (std::max(room_right, room_left) >= kBesideMinWidth) {
    placed.width = std::max(room_right, room_left);
    placed.left = room_right >= room_left ? main.Right() + kBesideGap : screen.left;
  } else {
    return std::nullopt;
  }
  placed.height = std::min(height, screen.height);
  placed.top = std::max(screen.top, std::min(main.top, screen.Bottom() - placed.height));
  return placed;
}

}  // namespace vantexer
