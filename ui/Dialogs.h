// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two kinds of dialog, behind one seam.
//
// The main window shows a plain message ("Введите пожалуйста число") and the
// application shows an error box when a calculation fails. Both go through
// ShowMessage/ShowError, which open a real QMessageBox unless a Recorder
// is alive: then each request is recorded and returns at once, so tests can
// check caption, text and icon without a modal loop.
#pragma once

#include <QMessageBox>
#include <QString>

#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace gui::dialogs {

// Caption of every dialog and of the main window.
inline const QString kApplicationTitle = QStringLiteral("Калькулятор прокачки пета");

struct ShownDialog {
    enum class Kind { Message, Error };
    Kind kind;
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// A text with one OK button and no icon, centred on the screen; Enter and Esc
// dismiss it. Returns when it is dismissed.
void ShowMessage(QWidget *parent, const QString &text);

// An error's message (UTF-8, as the model reports it) in the error box, with
// the full stop the box adds. Returns when it is dismissed.
void ShowError(QWidget *parent, const std::string &message);

// The error box's text: the message with a full stop appended, unless it
// already ends in one or in a character that sorts before it.
std::string ErrorBoxText(const std::string &message);

// Runs `dialog` modally; once it is closed, however that was done, the
// window of `owner` (if any) is made the active one again, so that a screen
// reader hears the control that has the keyboard focus there. Without a
// window manager (a bare X server) nothing else activates it, and Qt tells
// focus moves only inside the active window; keep while such servers are
// supported.
int ExecModal(QDialog &dialog, QWidget *owner);

// Centres a top-level window on the screen it is on.
void CentreOnScreen(QWidget &window);

// While one lives, dialogs are recorded instead of shown. Not nestable.
class Recorder {
  public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    const std::vector<ShownDialog> &Shown() const { return m_shown; }
    void Clear() { m_shown.clear(); }

  private:
    friend void Present(const ShownDialog &, QWidget *);
    std::vector<ShownDialog> m_shown;
};

} // namespace gui::dialogs
