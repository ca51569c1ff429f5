// SPDX-License-Identifier: GPL-3.0-or-later
// What the program does differently on Windows, kept in one place.
//
// The run chooses the window system before the application object exists and
// gives the application the form font and Qt's translations; on Windows it
// also keeps the style's helper windows from taking the activation. Each window
// takes the form font; the main window takes the decimal separator at start
// and again on every LocaleChange; the window icon comes after the first
// frame.
//
// The forms place every control at a fixed position and size for an 8-point
// font with Arial's metrics: Liberation Sans on Linux (as the forms' files
// say), Arial itself on Windows, where every system has it. The Windows
// dialog fonts (MS Shell Dlg 2, that is Tahoma, or MS Sans Serif) set wider
// and cut some of the designed labels and check boxes.
//
// The window icon is the SVG on Linux. The Qt for Windows has no SVG support;
// the program's .exe carries the icon, which Windows gives every window of
// the program.
//
// The decimal separator comes from the user's regional settings. Qt (6.4 and
// 6.8) on Windows reads them once and sends no LocaleChange when they change, so the
// program reads them itself on each WM_SETTINGCHANGE "intl" and sends the
// event, as Qt does on Linux; revisit on a Qt that follows the change.
//
// In a Linux Wayland session the program runs on X11 (XWayland) when an X
// server is at hand, as on Wayland Qt 6.4 cannot centre the window (the
// compositor places it) and warns of the plugin Debian 12 does not install;
// revisit when Wayland lets a client place its window. A platform the user
// chose with QT_QPA_PLATFORM or -platform stands.
#pragma once

#include <QFont>
#include <QIcon>

class QWidget;

namespace gui::platform {

// Before the application object: chooses the window system where the user
// has not; on Windows, the Windows platform with GDI's font engine.
void ChooseWindowSystem();

// With the application object: keeps the hidden helper windows of Qt's
// Windows style from ever taking the activation. Does nothing on Linux.
void KeepStyleHelpersInactive();

// The font of the forms and of the dialogs.
QFont FormFont();

// Gives a form built from its designer file the platform's form font.
void UseFormFont(QWidget &form);

// The icon for the application's windows; null where the system supplies it.
QIcon WindowIcon();

// Where Qt's own translations lie: Qt's folder for them on Linux, the
// program's resources on Windows.
QString QtTranslationsFolder();

// The first character of the decimal separator in the user's regional
// settings as they are now.
char32_t DecimalSeparator();

// Sends `window` a QEvent::LocaleChange whenever the system announces a
// change of the regional settings, for as long as the window lives.
void ForwardLocaleChanges(QWidget &window);

} // namespace gui::platform
