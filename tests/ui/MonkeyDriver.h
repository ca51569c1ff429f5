// SPDX-License-Identifier: GPL-3.0-or-later
// The monkey's random user: seeded random use of the main window, as a
// careless user would: hostile texts typed and pasted into every field,
// clicks, Tab and arrow keys, spin arrows, both tab controls, the skill list,
// the check boxes, the menu, the description window and the button. Every
// single key or click is one gesture, after which MonkeyChecks looks at the
// window. The same seed gives the same run on every machine.
#pragma once

#include "MonkeyChecks.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <random>

class QWidget;
class TForm1;
class TForm2;
namespace gui {
class SpinEdit;
} // namespace gui

// The same numbers on every machine: std distributions are not portable.
class Rng {
  public:
    explicit Rng(quint64 seed) : m_engine(seed) {}
    int Below(int n) { return static_cast<int>(m_engine() % static_cast<quint64>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class List> const auto &Pick(const List &list) {
        return list[static_cast<std::size_t>(Below(static_cast<int>(std::size(list))))];
    }

  private:
    std::mt19937_64 m_engine;
};

// Drives one pair of windows with one seed, checking after each gesture.
class Monkey : public QObject {
  public:
    Monkey(quint64 seed, gui::dialogs::Recorder &dialogs, const std::filesystem::path &table);
    ~Monkey() override;

    // Runs `count` actions; stops at the first failure.
    void Run(int count, bool verbose);

    // The actions taken, then what every field, box and the report show.
    QStringList Trace() const;
    int Action() const { return m_action; }
    const Tally &Counts() { return m_checks.Counts(); }

  private:
    template <class Widget> Widget *Child(const char *name) const;
    gui::SpinEdit *Spin(const char *name) const;

    void OpenWindows();
    void RandomAction();
    void Note(const QString &what) { m_trace << what; }

    // Every key and click goes through here: it runs, the queued reactions
    // (a level field's warning) follow, and the window is checked.
    template <class F> void Perform(F &&f);
    void LevelFieldLeft();

    void Key(Qt::Key key, const QString &text = {}, Qt::KeyboardModifiers modifiers = {});
    void TypeText(const QString &text);
    void Click(QWidget *widget, QPoint at = {});
    void ClosePopups();
    void Activate();

    void TypeIntoField();
    void PasteIntoField();
    void PressKey();
    void ClickSpinArrow();
    void SwitchTab();
    void ChooseSkill();
    void ToggleCheckBox();
    void ClickButton();
    void ClickReport();
    void OpenDescription();
    void OpenMenu();

    QWidget *RandomVisibleField();
    QList<QWidget *> Fields() const;

    Rng m_rng;
    gui::dialogs::Recorder &m_dialogs;
    std::filesystem::path m_table;
    MonkeyChecks m_checks;
    std::unique_ptr<TForm1> m_form1;
    TForm2 *m_form2 = nullptr;
    std::unique_ptr<IncomeWitness> m_income;
    QStringList m_trace;
    int m_action = 0;

    Gesture m_gesture;
    bool m_petLevelLeft = false;
    std::size_t m_reportChanges = 0;
    std::size_t m_reportChangesAtPress = 0;
    std::size_t m_dialogsAtPress = 0;
    QString m_reportAtPress;
};
