// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform.h"

#include <QWidget>

namespace platform {

#ifdef Q_OS_WIN

QFont FormFont() {
    // By name, not through the forms' family: Liberation Sans may be there
    // too (Wine shows the system's fonts), but the Windows user expects the
    // dialog font. Wine has only the older name.
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif")});
    font.setPointSize(8);
    return font;
}

void UseFormFont(QWidget &form) {
    form.setFont(FormFont());
}

QIcon WindowIcon() {
    return {};
}

#else

QFont FormFont() {
    return QFont(QStringLiteral("Liberation Sans"), 8);
}

void UseFormFont(QWidget &) {}

QIcon WindowIcon() {
    return QIcon(QStringLiteral(":/petcalc/petcalc.svg"));
}

#endif

} // namespace platform
