// Where a second window of the program first opens, as plain numbers (screen pixels).

#ifndef VANTEXER_SETTINGS_WINDOW_PLACEMENT_H_
#define VANTEXER_SETTINGS_WINDOW_PLACEMENT_H_

#include <optional>

namespace vantexer {

struct WindowRect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }   // one past the last column
  int Bottom() const { return top + height; }  // one past the last row
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The gap left between the main window and a window placed beside it.
inline constexpr int kBesideGap = 8;

// The place of a window of `width` x `height` (frame included) that opens beside `main` (the
// main window's frame) on the screen area `screen`: to the right of `main` when it fits there,
// else to the left, each kBesideGap away; where neither side has room for `width`, the side with
// more room when it has room for `min_width`, the window then as wide as the room. Its top is
// main's, moved up as far as needed to end on the screen (never above its top), and its height
// at most the screen's. nullopt when no side has room for `min_width`, or when `main` is not
// within `screen` at all.
std::optional<WindowRect> PlaceBeside(const WindowRect& main, int width, int height, int min_width,
                                      const WindowRect& screen);

// Where `main` goes so that a window of `width` (at least `min_width`) fits beside it: the two
// side by side, main on the left, centred on `screen` as a pair (the other window as wide as the
// screen allows, up to `width`). nullopt when the screen is too narrow for main and `min_width`,
// or when PlaceBeside finds room already. For a main window the user has not seen yet.
std::optional<WindowRect> MakeRoomBeside(const WindowRect& main, int width, int min_width,
                                         const WindowRect& screen);

}  // namespace vantexer

#endif  // VANTEXER_SETTINGS_WINDOW_PLACEMENT_H_
