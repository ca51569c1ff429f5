// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform.h"

#include <QLibraryInfo>
#include <QWidget>

namespace platform {

#ifdef Q_OS_WIN

QFont FormFont() {
    // Where Arial is missing (under Wine), its metric twin.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    return QFont(QStringLiteral("Arial"), 8);
}

void UseFormFont(QWidget &form) {
    // By name, not through the family in the forms' files, which Windows
    // does not have.
    form.setFont(FormFont());
}

QIcon WindowIcon() {
    return {};
}

QString QtTranslationsFolder() {
    return QStringLiteral(":/petcalc/translations");
}

#else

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

#endif

} // namespace platform
