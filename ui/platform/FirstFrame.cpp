// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace gui {

namespace {

// Waits as an event filter for the window's first paint, queues the work on a zero timer, and
// deletes itself once the work has run.
class FirstPaint : public QObject {
  public:
    FirstPaint(QWidget &window, std::function<void()> work)
        : QObject(&window), m_work(std::move(work)) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            // Unhooked at once, so a later paint cannot queue the work again.
            watched->removeEventFilter(this);
            // The frame is flushed to the screen before the loop turns again.
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_work;
};

} // namespace

// The filter is the window's child: if the window is destroyed before the timer fires, `work`
// never runs.
void AfterFirstFrame(QWidget &window, std::function<void()> work) {
    window.installEventFilter(new FirstPaint(window, std::move(work)));
}

} // namespace gui
