// SPDX-License-Identifier: GPL-3.0-or-later
// The description window: a read-only note about the program, created hidden
// at start-up and shown modally from the main window's menu.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm2;
}

// At the top level, as TForm1 is (Unit1.h).
class TForm2 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    std::unique_ptr<Ui::TForm2> m_ui;
};
