// Where the program's own files are, found from the running program: installed as
// PREFIX/bin/skyvane with its files under PREFIX/share, or run from its build folder beside the
// source tree (doc/help, data/icons).
#pragma once
#include <string>
#include <vector>

// The help folder: DIR when given, else $SKYVANE_HELP_DIR, else the one found beside the program.
std::string help_folder(const std::string& dir);

// The icon theme folder holding the program's icon (SIZExSIZE/apps/skyvane.png), or an empty
// text when there is none.
std::string icon_folder();

// The first of CANDIDATES (each relative to the folder of the program EXE) that is a folder, or
// nothing. A program run from its own build folder also looks into the source tree.
std::string folder_beside(const std::string& exe, const std::vector<std::string>& candidates);

// The running program's own path.
std::string running_program();
