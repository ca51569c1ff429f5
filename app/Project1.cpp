// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry; the run itself is in Program.h.
#include "Program.h"

int main(int argc, char *argv[]) {
    return gui::RunProgram(argc, argv);
}
