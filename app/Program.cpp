// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "platform/FirstFrame.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace gui {

std::filesystem::path LevelTablePath() {
    const QFileInfo table(QDir(QCoreApplication::applicationDirPath()), QStringLiteral("exp.ini"));
    return table.filesystemAbsoluteFilePath();
}

void CompleteAfterFirstFrame(TForm1 &form1) {
    // The callback holds form1 by reference and runs only after the first frame, so form1 must
    // still be alive then.
    AfterFirstFrame(form1, [&form1] {
        if (const QIcon icon = platform::WindowIcon(); !icon.isNull())
            QApplication::setWindowIcon(icon);
        form1.SetDescriptionWindow(new TForm2(&form1));
    });
}

int RunProgram(int &argc, char **argv) {
    // Comes before the application object, because QApplication's constructor already picks and
    // loads the platform plugin.
    platform::ChooseWindowSystem();
    Application app(argc, argv);
    // Declared after app and so destroyed before it, as Qt requires of widgets.
    TForm1 form1(LevelTablePath());
    CompleteAfterFirstFrame(form1);
    form1.show();
    return QApplication::exec();
}

} // namespace gui
