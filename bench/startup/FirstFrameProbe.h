// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up probe for the start-up benchmark, compiled only into its
// measuring builds: Watch() waits for the window's first painted frame, then
// reports the stages (ProbeStamps.h).
#pragma once

#include "ProbeStamps.h"
#include "platform/FirstFrame.h"

#include <QWidget>

namespace startup_probe {

inline void Watch(QWidget &window) {
    Mark("shown");
    gui::AfterFirstFrame(window, [] { Report(); });
}

} // namespace startup_probe
