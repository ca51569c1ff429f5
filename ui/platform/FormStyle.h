// SPDX-License-Identifier: GPL-3.0-or-later
// The look the forms are laid out for.
//
// The forms place every control at a fixed position and size, designed for
// controls a little tighter than those of Qt's own styles. The form style is
// the style the user chose (through the platform theme, QT_STYLE_OVERRIDE or
// -style) with those few metrics (tab padding, check box size and spacing),
// the spin arrows' repeat timing, and a check box edge that stands out from
// the window in any palette. The application object makes it the
// application's style. ApplyFormStyle() lets each label of a form take the
// width of its text, keeping the edge it is aligned to, as the design's
// auto-sized labels do.
//
// Qt's proxy styles do not stack (a plain style asks only its own proxy for
// the metrics it draws with), so over a platform theme's proxy (qt6ct's) the
// form style sits on a fresh copy of the plain style and asks the theme's
// proxy only for the hints it leaves alone; revisit if a Qt lets them stack.
#pragma once

class QStyle;
class QWidget;

namespace gui {

// The application's style when it is a form style; otherwise one made over
// the application's style, kept for the whole run by the application object.
QStyle *FormStyle();

// A new form style over `chosen`, which it takes over; over the platform's
// default style when `chosen` is null.
QStyle *MakeFormStyle(QStyle *chosen);

bool IsFormStyle(const QStyle *style);

void ApplyFormStyle(QWidget &form);

} // namespace gui
