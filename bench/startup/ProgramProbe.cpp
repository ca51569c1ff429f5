// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the start-up benchmark measures it: the same run as the
// program's entry, with each stage marked up to the first frame.
#include "FirstFrameProbe.h"
#include "Program.h"

int main(int argc, char *argv[]) {
    startup_probe::mark("main");
    return RunProgram(argc, argv,
                      {[](const char *stage) { startup_probe::mark(stage); },
                       [](QWidget &window) { startup_probe::watch(window); }});
}
