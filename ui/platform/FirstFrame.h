// SPDX-License-Identifier: GPL-3.0-or-later
// Work that the window's first frame does not need waits until that frame is
// on the screen, so the program shows up as early as it can.
#pragma once

#include <functional>

class QWidget;

namespace gui {

// Runs `work` once, on the turn of the event loop after `window` first painted.
void AfterFirstFrame(QWidget &window, std::function<void()> work);

} // namespace gui
