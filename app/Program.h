// SPDX-License-Identifier: GPL-3.0-or-later
// The program's run: the window system chosen, the application object, the
// main window built over the level table beside the program, shown, and the
// event loop, which runs until the main window closes. Nothing is saved on the
// way out. The start-up probe runs the same steps with its marks between them.
#pragma once

#include <filesystem>

class TForm1;

namespace gui {

// "exp.ini" in the program's folder, wherever the program is started from.
// Needs the application object.
std::filesystem::path LevelTablePath();

// What the first frame does not need, done right after it: the window icon
// (an SVG that brings in its own libraries) and the hidden description window.
void CompleteAfterFirstFrame(TForm1 &form1);

// The whole run; returns the event loop's exit code.
int RunProgram(int &argc, char **argv);

} // namespace gui
