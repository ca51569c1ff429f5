// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about the forms beyond Qt's defaults.
//
// Qt asks the factory that Install() sets up for a widget's interface on the
// first request from a screen reader or a test. It answers for the skill
// list, the text fields, the level fields, the tab controls' page stacks and
// the window's plain panel; every other widget keeps Qt's interface, and
// labels name their fields through their buddies in the forms. The window
// speaks a new report through an Announcer.
//
// Works around Qt 6.4's stock interfaces, which Orca misreads on Linux (a
// field without its last character, a combo box by its selected item, a level
// field's value as a number when its text holds none, the page stacks as
// "layered panes", the panel as a frame); revisit each on a newer Qt.
#pragma once

#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

namespace gui::accessible {

// Installs the factory; the first call does it, later ones do nothing.
void Install();

// Makes silent the two selection changes Qt's editors make around a focus
// move: the whole text selected when the focus comes by Tab, the selection
// dropped when it goes. `focusTarget` is the widget that gets the focus for
// `edit` (the editor itself, or the spin field around it). The selection
// itself stays as Qt makes it, and the focus move tells the rest.
// Qt 6.4 tells a screen reader those changes before the focus move itself,
// which Orca speaks as the text twice on arrival and "Текст не выделен" on
// exit; revisit on a Qt that tells them after it.
void QuietFocusSelection(QWidget &focusTarget, QLineEdit &edit);

// Speaks a text that appears away from the focus: an empty, zero-sized widget
// with the notification role, named by the text and shown anew for each
// announcement, which Orca speaks as it appears. Qt 6.4 has no event for an
// announcement; revisit on a Qt that has one (QAccessibleAnnouncementEvent).
class Announcer {
  public:
    // The notification lives inside `parent`, at its top left corner.
    explicit Announcer(QWidget &parent);

    void Announce(const QString &text);

  private:
    QPointer<QWidget> m_notification;
};

} // namespace gui::accessible
