// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "Application.h"
#include "FirstFrame.h"
#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

int RunProgram(int &argc, char **argv, const StartupWatch &watch) {
    auto reached = [&watch](const char *stage) {
        if (watch.reached)
            watch.reached(stage);
    };
    platform::ChooseWindowSystem();
    Application app(argc, argv);
    reached("application");

    // The level table lies beside the program, wherever it is started from.
    const QFileInfo table(QDir(QCoreApplication::applicationDirPath()), QStringLiteral("exp.ini"));
    TForm1 form1(table.filesystemAbsoluteFilePath());
    reached("form");

    // The first frame needs neither the icon (an SVG that brings in its own
    // libraries) nor the hidden description window: both follow right after it.
    AfterFirstFrame(form1, [&form1] {
        if (const QIcon icon = platform::WindowIcon(); !icon.isNull())
            QApplication::setWindowIcon(icon);
        form1.SetDescriptionWindow(new TForm2(&form1));
    });
    if (watch.showing)
        watch.showing(form1);
    form1.show();
    return QApplication::exec();
}
