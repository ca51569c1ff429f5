// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the start-up benchmark measures it: the steps of the
// program's run, with each stage marked up to the first frame.
#include "Application.h"
#include "FirstFrameProbe.h"
#include "Program.h"
#include "Unit1.h"
#include "platform/Platform.h"

int main(int argc, char *argv[]) {
    startup_probe::Mark("main");
    gui::platform::ChooseWindowSystem();
    gui::Application app(argc, argv);
    startup_probe::Mark("application");
    TForm1 form1(gui::LevelTablePath());
    startup_probe::Mark("form");
    gui::CompleteAfterFirstFrame(form1);
    startup_probe::Watch(form1);
    form1.show();
    return QApplication::exec();
}
