// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about the forms beyond Qt's defaults.
//
// Qt builds an accessible interface for each widget on the first request from
// a screen reader or a test. The factory installed here answers first for the
// few widgets whose stock interface misleads on Linux: the skill list (whose
// name would be its selected item, and whose open list would be spoken
// without its item), the text fields and the level fields (whose text Orca
// reads without its last character, whose value stays a number when the text
// holds none, and whose selection a level field would not tell), the page
// stacks inside the tab controls (read as "layered panes") and the window's
// plain panel (read as a frame).
// Everything else keeps Qt's interface; labels name their fields through
// their buddies in the forms.
//
// Qt 6.4 has no way to make a screen reader speak a text that appears away
// from the focus (the memo's text events are ignored by Orca unless the memo
// has the focus), so Announcer shows a notification: an empty, zero-sized
// widget with the notification role, named by the text, shown anew for each
// announcement. Orca speaks a notification when it appears.
#pragma once

#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

namespace gui::accessible {

// Installs the factory; the first call does it, later ones do nothing.
void Install();

// Qt's editors select their whole text when the focus comes by Tab and drop
// the selection when it goes, and tell a screen reader each change before
// the focus move itself: Orca then speaks a field's text twice on arrival
// and "Текст не выделен" on every exit. This makes those two changes of
// `edit` silent; `focusTarget` is the widget that gets the focus for it (the
// editor itself, or the spin field around it). The selection itself stays
// as Qt makes it, and the focus move tells the rest.
void QuietFocusSelection(QWidget &focusTarget, QLineEdit &edit);

class Announcer {
  public:
    // The notification lives inside `parent`, at its top left corner.
    explicit Announcer(QWidget &parent);

    void Announce(const QString &text);

  private:
    QPointer<QWidget> m_notification;
};

} // namespace gui::accessible
