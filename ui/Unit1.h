// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: every input of the levelling model, the report memo and
// the menu.
//
// The form (Unit1.ui) is the layout; this class only wires it to the model.
// It is the model's levelling::Controls: the model reads field texts, spin
// values, the skill, the check boxes and the active pages through it at the
// moment it needs them, and writes thresholds, repaired income fields and the
// report back. Each control event is forwarded to the model reaction of the
// same name; the answers that need a dialog (a level field that does not hold
// a number, a failed calculation) come back here and are shown through
// Dialogs.h.
//
// The form keeps the names of its original design; what they are:
//   TForm1 / TForm2 (Unit1 / Unit2)  the main window / the description window
//   Panel1                           the panel under the menu that holds the rest
//   GroupBox1 / PageControl1         "Расчет опыта" / its income tabs ("Опыт в
//                                    час", "Опыт за моба в секунду")
//   GroupBox2 / PageControl2         "Уровни" / its question tabs ("По уровням",
//                                    "По времяни")
//   Button1                          "Рассчитать"
//   result                           the report memo
//   N1 / N2 / N6                     the menu "Меню" / its item "Выйти" / "Описание"
#pragma once

#include "Levelling.h"
#include "platform/Accessible.h"

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <variant>

namespace Ui {
class TForm1;
}

class QLineEdit;
class TForm2;

namespace gui {
class SpinEdit;
}

// At the top level, not in gui: Qt reports a window's class name to UI
// Automation, and the design names the windows TForm1 and TForm2.
class TForm1 : public QMainWindow, public levelling::Controls {
    Q_OBJECT

  public:
    // Builds the window and runs FormCreate with the level table at `iniPath`.
    explicit TForm1(const std::filesystem::path &iniPath, QWidget *parent = nullptr);
    ~TForm1() override;

    // The window that "Описание" shows modally.
    void SetDescriptionWindow(TForm2 *form2) { m_form2 = form2; }

    std::string Text(levelling::Field field) const override;
    void SetText(levelling::Field field, const std::string &text) override;
    std::int32_t Value(levelling::Field field) const override;
    void SetValue(levelling::Field field, std::int64_t value) override;
    int SkillIndex() const override;
    bool Checked(levelling::Check box) const override;
    int ActivePage(levelling::Pages pages) const override;
    void ClearLines() override;
    void AddLine(const std::string &line) override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    void Button1Click();
    void N2Click();
    void N6Click();

    void LeaveField(levelling::Field field);
    void TakeDecimalSeparator();
    void SetUpKeyboard();
    void OpenMenuByKey();
    // The control behind each field: a spin field or a plain edit.
    std::variant<gui::SpinEdit *, QLineEdit *> Control(levelling::Field field) const;
    // For the spin fields only; any other field is a programming error, which
    // throws std::bad_variant_access.
    gui::SpinEdit *Spin(levelling::Field field) const;

    std::unique_ptr<Ui::TForm1> m_ui;
    levelling::Levelling m_model;
    TForm2 *m_form2 = nullptr;
    // Speaks a new report without moving the focus to it.
    std::unique_ptr<gui::accessible::Announcer> m_reportAnnouncer;
    // A level field's warning waits to be shown; until then leaving a field or
    // pressing the button does nothing.
    bool m_warningPending = false;
    bool m_placed = false;
    // The control that last had the focus in this window, the menu bar aside:
    // where the focus goes back after the description window.
    QPointer<QWidget> m_lastFocus;
};
