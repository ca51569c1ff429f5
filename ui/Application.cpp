// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Dialogs.h"

#include "FormStyle.h"
#include "Platform.h"

#include <QFont>

#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    // Before any widget asks for a style, so Qt's default is never built on
    // its own first.
    setStyle(FormStyle());
    // The forms' font for the dialogs too; and Qt's default font is then
    // never looked up and loaded just to be replaced.
    setFont(platform::FormFont());
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        dialogs::ShowError(activeWindow(), error.what());
        return false;
    }
}
