// The addresses behind the window's two credit labels: each label shows its address as its
// hint and opens it on a double click.

#ifndef VANTEXER_APP_WEB_LINKS_H_
#define VANTEXER_APP_WEB_LINKS_H_

namespace vantexer {

// The credit line of the program (lbCopyright): the toolkit it is made with.
inline constexpr char kMakerAddress[] = "https://www.qt.io/";
// The credit line of the 3D view (Label13): the graphics library that draws it.
inline constexpr char kSceneLibraryAddress[] = "https://www.opengl.org/";

}  // namespace vantexer

#endif  // VANTEXER_APP_WEB_LINKS_H_
