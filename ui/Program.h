// SPDX-License-Identifier: GPL-3.0-or-later
// The program's run: the application object, the two windows and the event
// loop, which runs until the main window closes. Nothing is saved on the way
// out. The program's entry is only this; the start-up benchmark runs the same
// with a watch that marks the stages up to the first frame.
#pragma once

#include <functional>

class QWidget;

struct StartupWatch {
    // Told "application" once the application object exists and "form" once
    // the main window is built.
    std::function<void(const char *stage)> reached;
    // Given the main window right before it is shown.
    std::function<void(QWidget &window)> showing;
};

// Returns the event loop's exit code.
int RunProgram(int &argc, char **argv, const StartupWatch &watch = {});
