// The program's entry: the application object, the two windows and the event
// loop, which runs until the main window closes. Nothing is saved on the way
// out.
#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QDir>
#include <QFileInfo>

int main(int argc, char *argv[]) {
    Application app(argc, argv);

    // The level table lies beside the program, wherever it is started from.
    const QFileInfo table(QDir(QCoreApplication::applicationDirPath()), QStringLiteral("exp.ini"));
    TForm1 form1(table.filesystemAbsoluteFilePath());
    TForm2 form2(&form1);
    form1.SetDescriptionWindow(&form2);

    form1.show();
    return QApplication::exec();
}
