// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer on Linux and other POSIX systems.
#include "Platform.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QWidget>

namespace gui::platform {

void ChooseWindowSystem() {
    // The -platform argument, when given, wins over the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void KeepStyleHelpersInactive() {}

QFont FormFont() {
    return QFont(QStringLiteral("Liberation Sans"), 8);
}

void UseFormFont(QWidget &) {}

QIcon WindowIcon() {
    return QIcon(QStringLiteral(":/petcalc/petcalc.svg"));
}

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

char32_t DecimalSeparator() {
    const QList<uint> point = QLocale::system().decimalPoint().toUcs4();
    return point.isEmpty() ? U'.' : char32_t{point.front()};
}

// Qt sends the window its LocaleChange itself.
void ForwardLocaleChanges(QWidget &) {}

} // namespace gui::platform
