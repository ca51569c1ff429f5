// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: before any widget exists it takes the form style
// and the forms' font, and loads Qt's own texts in Russian; then it carries
// every event to its receiver.
//
// The model answers its errors as values, so no reaction should throw; should
// one still do so, the exception ends in the error box and the program runs
// on, as Qt does not support exceptions thrown through its event dispatch;
// keep for as long as it does not.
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
