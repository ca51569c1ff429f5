// SPDX-License-Identifier: GPL-3.0-or-later
// A pick-from-the-list combo box whose open list always starts on the box's
// own item: the skill list.
//
// Qt 6.4 moved the open list's current row to the box's item each time the
// list opened; Qt 6.8 leaves it where the last walk through the list stopped,
// so after a walk cancelled with Escape the list opened (and was lined up
// with the box) on an item that is not the chosen one, and Return chose it.
// Revisit when Qt's list starts on the box's item by itself again.
//
// Without Q_OBJECT on purpose: Qt, its styles and screen readers see a plain
// QComboBox.
#pragma once

#include <QComboBox>

namespace gui {

class DropDownList : public QComboBox {
  public:
    using QComboBox::QComboBox;

    void showPopup() override;
};

} // namespace gui
