// SPDX-License-Identifier: GPL-3.0-or-later
#include "DropDownList.h"

#include <QAbstractItemView>

namespace gui {

void DropDownList::showPopup() {
    // Before Qt places the list, which it lines up by its current row.
    view()->setCurrentIndex(model()->index(currentIndex(), modelColumn(), rootModelIndex()));
    QComboBox::showPopup();
}

} // namespace gui
