// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the application object, the two windows and the event
// loop, which runs until the main window closes. Nothing is saved on the way
// out.
#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"

#include "FirstFrame.h"
#include "Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

// The start-up benchmark's build marks the stages up to the first frame.
#ifdef PETCALC_STARTUP_PROBE
#include "FirstFrameProbe.h"
#define STARTUP_MARK(stage) startup_probe::mark(stage)
#define STARTUP_WATCH(window) startup_probe::watch(window)
#else
#define STARTUP_MARK(stage)
#define STARTUP_WATCH(window)
#endif

int main(int argc, char *argv[]) {
    STARTUP_MARK("main");
    Application app(argc, argv);
    STARTUP_MARK("application");

    // The level table lies beside the program, wherever it is started from.
    const QFileInfo table(QDir(QCoreApplication::applicationDirPath()), QStringLiteral("exp.ini"));
    TForm1 form1(table.filesystemAbsoluteFilePath());
    STARTUP_MARK("form");

    // The first frame needs neither the icon (an SVG that brings in its own
    // libraries) nor the hidden description window: both follow right after it.
    AfterFirstFrame(form1, [&form1] {
        if (const QIcon icon = platform::WindowIcon(); !icon.isNull())
            QApplication::setWindowIcon(icon);
        form1.SetDescriptionWindow(new TForm2(&form1));
    });
    STARTUP_WATCH(form1);
    form1.show();
    return QApplication::exec();
}
