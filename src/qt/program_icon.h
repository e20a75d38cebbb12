// The program's icon and its name on the desktop, from where the program is installed (or from
// the source tree when it runs from its build folder).
#pragma once
#include <QIcon>

// The icon in every size installed; a null icon when none is found.
QIcon program_icon();

// Gives the application its icon and the name of its desktop entry.
void present_on_desktop();
