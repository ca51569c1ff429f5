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
// Works around Qt's stock interfaces, which Orca misreads on Linux (a field
// without its last character, a combo box by its selected item, a level
// field's value as a number when its text holds none, the page stacks as
// "layered panes", the panel as a frame), on Qt 6.4 with Orca 43 (Debian 12)
// and Qt 6.8 with Orca 48 (Debian 13); revisit each on a newer Qt. What Qt
// 6.8 adds (announcements, the "valuetext" attribute) is used where the Qt
// built against has it, and the top of Accessible.cpp says where; on Qt 6.4
// the same is told in the ways Orca 43 understands.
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

// Speaks a text that appears away from the focus. Where Qt has announcements
// (Qt 6.8), an announcement from the control with the focus, which carries
// its text. Qt 6.4 has none: there an empty, zero-sized widget with the
// notification role, named by the text and shown anew for each announcement,
// which Orca speaks as it appears. A reader hears that name only if it also
// listens to name changes: Qt sends each kind of event only to readers that
// listen to it, and at-spi2-core 2.56 (Debian 13) keeps the name it first
// read (empty) until told of a change.
class Announcer {
  public:
    // For the window of `parent`; a notification lives inside `parent`, at its
    // top left corner.
    explicit Announcer(QWidget &parent);

    void Announce(const QString &text);

  private:
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_notification;
};

} // namespace gui::accessible
