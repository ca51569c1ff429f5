// SPDX-License-Identifier: GPL-3.0-or-later
// What the program does differently on Windows, kept in one place.
//
// The forms place every control at a fixed position and size for an 8-point
// dialog font: Liberation Sans on Linux (as the forms' files say); on Windows
// the classic dialog font MS Sans Serif, as Microsoft Sans Serif in its
// TrueType form (Tahoma, the later dialog font, is too wide for some of the
// designed controls). The window icon is the SVG on Linux; the Qt for Windows has no SVG
// support, and the program's .exe carries the icon instead, which Windows
// gives every window of the program.
#pragma once

#include <QFont>
#include <QIcon>

class QWidget;

namespace platform {

// The font of the forms and of the dialogs.
QFont FormFont();

// Gives a form built from its designer file the platform's form font.
void UseFormFont(QWidget &form);

// The icon for the application's windows; null where the system supplies it.
QIcon WindowIcon();

} // namespace platform
