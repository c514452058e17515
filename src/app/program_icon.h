#ifndef VANTEXER_APP_PROGRAM_ICON_H_
#define VANTEXER_APP_PROGRAM_ICON_H_

#include <QIcon>

namespace vantexer {

// The program's icon (a cube with a checker and an arrow) at every size the
// program carries: the PNGs of the installed hicolor theme, built into the
// program as a Qt resource.
QIcon ProgramIcon();

}  // namespace vantexer

#endif  // VANTEXER_APP_PROGRAM_ICON_H_
