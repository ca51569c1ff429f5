// SPDX-License-Identifier: GPL-3.0-or-later
// The look the forms are laid out for.
//
// The forms place every control at a fixed position and size, designed for
// controls a little tighter than those of Qt's own styles. FormStyle() is the
// application's style with those few metrics (tab padding, check box spacing)
// and with the spin arrows' repeat timing; the application object makes it
// the application's style. ApplyFormStyle() lets each label of a form take the
// width of its text, keeping the edge it is aligned to, as the design's
// auto-sized labels do.
#pragma once

class QStyle;
class QWidget;

// One instance for the whole run, owned by the application object.
QStyle *FormStyle();

void ApplyFormStyle(QWidget &form);
