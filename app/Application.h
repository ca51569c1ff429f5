// SPDX-License-Identifier: GPL-3.0-or-later
// The application object. The model answers its errors as values, so no
// reaction should throw; should one still do so, the exception ends in the
// error box instead of crossing Qt's event dispatch, and the program runs on.
#pragma once

#include <QApplication>

namespace gui {

class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

  private:
    void LoadQtTexts();
};

} // namespace gui
