// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit2.h"

#include "Dialogs.h"
#include "platform/Platform.h"
#include "ui_Unit2.h"

#include <QTextDocument>

using namespace gui;

TForm2::TForm2(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TForm2>()) {
    m_ui->setupUi(this);
    platform::UseFormFont(*this);
    // The note's longest line takes the memo's whole width.
    m_ui->Memo1->document()->setDocumentMargin(0);
    // A note on the window's own colour, not an input field's.
    m_ui->Memo1->viewport()->setBackgroundRole(QPalette::Window);
}

TForm2::~TForm2() = default;

void TForm2::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Opens in the middle of the screen, not over the main window.
    dialogs::CentreOnScreen(*this);
}
