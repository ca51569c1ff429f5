// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Dialogs.h"
#include "SpinEdit.h"
#include "Unit2.h"
#include "platform/Accessible.h"
#include "platform/FormStyle.h"
#include "platform/Platform.h"
#include "ui_Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

using namespace gui;
using levelling::Field;

TForm1::TForm1(const std::filesystem::path &iniPath, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::TForm1>()) {
    accessible::Install();
    m_ui->setupUi(this);
    platform::UseFormFont(*this);
    ApplyFormStyle(*this);
    // The window takes the size of its panel and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                    Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);
    // The report is read-only and drawn on the window's colour.
    m_ui->result->viewport()->setBackgroundRole(QPalette::Window);
    m_reportAnnouncer = std::make_unique<accessible::Announcer>(*m_ui->Panel1);
    // The skill list's open list is the list of skills.
    m_ui->skill->view()->setAccessibleName(m_ui->skill->accessibleName());

    for (const levelling::SpinRange &range : levelling::kSpinRanges) {
        Spin(range.field)->setMinValue(range.min);
        Spin(range.field)->setMaxValue(range.max);
    }
    TakeDecimalSeparator();
    platform::ForwardLocaleChanges(*this);
    m_ui->skill->setCurrentIndex(0);
    m_model.FormCreate(*this, iniPath);

    // Only now, so that building the window and FormCreate trigger nothing.
    // The model decides which of these changes and exits react.
    for (const Field field : levelling::kFields) {
        const auto changed = [this, field] { m_model.FieldChanged(*this, field); };
        const auto widget = Control(field);
        if (SpinEdit *const *spinField = std::get_if<SpinEdit *>(&widget)) {
            connect(*spinField, &SpinEdit::textChanged, this, changed);
            connect(*spinField, &SpinEdit::exited, this, [this, field] { LeaveField(field); });
            accessible::QuietFocusSelection(**spinField, *(*spinField)->Edit());
        } else {
            auto *edit = std::get<QLineEdit *>(widget);
            connect(edit, &QLineEdit::textChanged, this, changed);
            accessible::QuietFocusSelection(*edit, *edit);
        }
    }
    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(m_ui->N2, &QAction::triggered, this, &TForm1::N2Click);
    connect(m_ui->N6, &QAction::triggered, this, &TForm1::N6Click);
    SetUpKeyboard();
}

void TForm1::SetUpKeyboard() {
    // Enter on the focused button presses it, as Space does; a button outside
    // a dialog ignores Enter otherwise.
    m_ui->Button1->installEventFilter(this);
    // A click on a tab takes the focus before the page switches, as a Windows
    // tab control does, so the field being left runs its exit reaction first.
    // Qt's tab bars take the focus only by Tab.
    for (QTabWidget *pages : {m_ui->PageControl1, m_ui->PageControl2}) {
        pages->tabBar()->setFocusPolicy(Qt::StrongFocus);
        pages->tabBar()->installEventFilter(this);
    }
    // F10 opens the menu, as in other desktop programs; Alt still enters it.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &TForm1::OpenMenuByKey);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() == this && now != m_ui->menu)
            m_lastFocus = now;
    });
}

void TForm1::OpenMenuByKey() {
    // Opening the menu alone leaves the menu bar out of its keyboard mode:
    // Right would highlight "Описание" without taking the focus, and Enter
    // would go to the field. QMenuBar keeps that mode to itself and enters it
    // on an Alt tap, so F10 taps Alt first, as the keyboard would; not when
    // the menu bar is in that mode already, which a tap would end.
    if (!m_ui->menu->hasFocus()) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(target, &altDown);
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &altUp);
    }
    m_ui->menu->setActiveAction(m_ui->N1->menuAction());
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    // The click that moved the focus out of a field with a bad number only
    // brings up that field's warning, as a press on the button does: the
    // field gets the focus back, and the page it may lie on stays shown.
    if (event->type() == QEvent::MouseButtonPress && m_warningPending &&
        (watched == m_ui->PageControl1->tabBar() || watched == m_ui->PageControl2->tabBar()))
        return true;
    if (watched == m_ui->Button1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                m_ui->Button1->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

TForm1::~TForm1() = default;

void TForm1::Button1Click() {
    // The press that moved the focus out of a field with a bad number only
    // brings up that field's warning.
    if (m_warningPending)
        return;
    if (const auto outcome = m_model.Calculate(*this); !outcome.ok())
        dialogs::ShowError(this, outcome.error());
    else
        m_reportAnnouncer->Announce(m_ui->result->toPlainText());
}

void TForm1::N2Click() {
    close();
}

void TForm1::N6Click() {
    if (!m_form2)
        return;
    // Chosen with the keyboard, the menu bar holds the focus by now; the
    // control the user was in gets it back, as a return that is not leaving
    // a field.
    const QPointer<QWidget> back = m_lastFocus;
    // Reached with a menu open (F10, Right), Qt 6.4's menu bar marks the item
    // once more after it has been triggered, and tells that to a screen reader
    // as the focus, after the field the focus went back to. With no item
    // marked, it has nothing to mark again. Look again with a later Qt.
    if (m_ui->menu->hasFocus())
        m_ui->menu->setActiveAction(nullptr);
    dialogs::ExecModal(*m_form2, this);
    if (back)
        back->setFocus(Qt::OtherFocusReason);
}

// The exit reaction runs inside Qt's focus change; a modal dialog opened there
// would run a nested event loop in the middle of it, so the warning and the
// focus return wait for the next turn of the loop. The focus comes back with
// Qt::OtherFocusReason, which is not a move by the user and so runs no exit
// reaction of the field it leaves; until then, leaving another field reacts
// to nothing either, as the focus is about to go back anyway.
void TForm1::LeaveField(Field left) {
    if (m_warningPending || !m_model.FieldExited(*this, left))
        return;
    m_warningPending = true;
    SpinEdit *field = Spin(left);
    QTimer::singleShot(0, this, [this, field] {
        dialogs::ShowMessage(this, QStringLiteral("Введите пожалуйста число"));
        field->setFocus(Qt::OtherFocusReason);
        m_warningPending = false;
    });
}

void TForm1::TakeDecimalSeparator() {
    const char32_t separator = platform::DecimalSeparator();
    m_model.SetDecimalSeparator(separator);
    const QString text = QString::fromUcs4(&separator, 1);
    for (SpinEdit *field : {m_ui->pet_level, m_ui->pet_level_future, m_ui->char_level})
        field->SetDecimalSeparator(text);
}

void TForm1::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LocaleChange)
        TakeDecimalSeparator();
    QMainWindow::changeEvent(event);
}

void TForm1::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!m_placed) {
        dialogs::CentreOnScreen(*this);
        m_placed = true;
    }
}

// Every field has its case and there is no default, so a field added to the
// model and not placed here is a compiler warning.
std::variant<SpinEdit *, QLineEdit *> TForm1::Control(Field field) const {
    switch (field) {
    case Field::pet_level:
        return m_ui->pet_level;
    case Field::pet_level_future:
        return m_ui->pet_level_future;
    case Field::char_level:
        return m_ui->char_level;
    case Field::pet_exp:
        return m_ui->pet_exp;
    case Field::pet_exp_future:
        return m_ui->pet_exp_future;
    case Field::char_level_exp:
        return m_ui->char_level_exp;
    case Field::hours_of_farm:
        return m_ui->hours_of_farm;
    case Field::exp_per_hour:
        return m_ui->exp_per_hour;
    case Field::exp_per_mob:
        return m_ui->exp_per_mob;
    case Field::seconds_per_mob:
        return m_ui->seconds_per_mob;
    }
    Q_UNREACHABLE(); // a value outside the enumeration
}

SpinEdit *TForm1::Spin(Field field) const {
    return std::get<SpinEdit *>(Control(field));
}

std::string TForm1::Text(Field field) const {
    return std::visit([](const auto *widget) { return widget->text().toStdString(); },
                      Control(field));
}

void TForm1::SetText(Field field, const std::string &text) {
    const QString written = QString::fromStdString(text);
    const auto widget = Control(field);
    if (SpinEdit *const *spinField = std::get_if<SpinEdit *>(&widget)) {
        (*spinField)->SetText(written);
        return;
    }
    QLineEdit *editField = std::get<QLineEdit *>(widget);
    if (editField->text() != written)
        editField->setText(written);
}

std::int32_t TForm1::Value(Field field) const {
    return Spin(field)->value();
}
void TForm1::SetValue(Field field, std::int64_t value) {
    Spin(field)->setValue(value);
}

int TForm1::SkillIndex() const {
    return m_ui->skill->currentIndex();
}

bool TForm1::Checked(levelling::Check box) const {
    switch (box) {
    case levelling::Check::cook:
        return m_ui->cook->isChecked();
    case levelling::Check::stab:
        return m_ui->stab->isChecked();
    }
    Q_UNREACHABLE(); // a value outside the enumeration
}

int TForm1::ActivePage(levelling::Pages pages) const {
    return (pages == levelling::Pages::income ? m_ui->PageControl1 : m_ui->PageControl2)
        ->currentIndex();
}

void TForm1::ClearLines() {
    m_ui->result->clear();
}
void TForm1::AddLine(const std::string &line) {
    m_ui->result->appendPlainText(QString::fromStdString(line));
}
