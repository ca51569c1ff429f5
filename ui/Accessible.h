// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about the forms beyond Qt's defaults.
//
// Qt builds an accessible interface for each widget on the first request from
// a screen reader or a test. The factory installed here answers first for the
// few widgets whose stock interface misleads on Linux: the skill list (whose
// name would be its selected item), the page stacks inside the tab controls
// (read as "layered panes") and the window's plain panel (read as a frame).
// Everything else keeps Qt's interface; labels name their fields through
// their buddies in the forms.
#pragma once

class QWidget;

namespace accessible {

// Installs the factory; the first call does it, later ones do nothing.
void Install();

} // namespace accessible
