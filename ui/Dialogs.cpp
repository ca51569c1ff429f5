// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

namespace gui::dialogs {
namespace {

Recorder *g_recorder = nullptr;

// QMessageBox centres itself over its parent; ours open in the middle of the
// screen. Its size is only final once it is about to be shown.
class CentredMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent *event) override {
        QMessageBox::showEvent(event);
        CentreOnScreen(*this);
    }
};

} // namespace

void Present(const ShownDialog &dialog, QWidget *parent) {
    if (g_recorder) {
        g_recorder->m_shown.push_back(dialog);
        return;
    }
    CentredMessageBox box(dialog.icon, dialog.caption, dialog.text, QMessageBox::Ok, parent);
    // QMessageBox guesses rich text from the text itself; a refused input
    // quoted in an error must show as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    ExecModal(box, parent);
}

std::string ErrorBoxText(const std::string &message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

int ExecModal(QDialog &dialog, QWidget *owner) {
    const int result = dialog.exec();
    // Qt tells a screen reader of focus moves only inside the active window.
    // Without a window manager (a bare X server) nothing activates ours again
    // when a dialog closes, and the reader stays where it last heard the
    // focus: in the dialog, or on the menu item that opened it.
    if (owner)
        owner->window()->activateWindow();
    return result;
}

void ShowMessage(QWidget *parent, const QString &text) {
    Present({ShownDialog::Kind::Message, kApplicationTitle, text, QMessageBox::NoIcon}, parent);
}

void ShowError(QWidget *parent, const std::string &message) {
    Present({ShownDialog::Kind::Error, kApplicationTitle,
             QString::fromStdString(ErrorBoxText(message)), QMessageBox::Critical},
            parent);
}

void CentreOnScreen(QWidget &window) {
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

Recorder::Recorder() {
    g_recorder = this;
}
Recorder::~Recorder() {
    g_recorder = nullptr;
}

} // namespace gui::dialogs
