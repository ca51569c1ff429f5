#include "Application.h"

#include "Dialogs.h"

#include <QIcon>

#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    setWindowIcon(QIcon(QStringLiteral(":/petcalc/petcalc.svg")));
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        dialogs::ShowError(activeWindow(), error.what());
        return false;
    }
}
