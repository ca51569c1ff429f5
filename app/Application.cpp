// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Dialogs.h"

#include "platform/FormStyle.h"
#include "platform/Platform.h"

#include <QFont>
#include <QTranslator>

#include <exception>

namespace gui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    platform::KeepStyleHelpersInactive();
    // Before any widget is made, so none is polished twice.
    setStyle(FormStyle());
    // The forms' font for the dialogs too; and Qt's default font is then
    // never looked up and loaded just to be replaced.
    setFont(platform::FormFont());
    LoadQtTexts();
}

// Qt's own texts (a field's context menu, the tab bar's scroll buttons) in
// Russian like the program's, whatever the system's language. Without the
// translation installed they stay English.
void Application::LoadQtTexts() {
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_ru"), platform::QtTranslationsFolder()))
        installTranslator(qtTexts);
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        dialogs::ShowError(activeWindow(), error.what());
        return false;
    }
}

} // namespace gui
