// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpinEdit.h"

#include "text/NumberText.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace gui {

namespace {

// Focus moves the user makes inside a window; menus, dialogs, other programs
// and the window's own focus returns do not count as leaving a field.
bool MovedByUser(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent) : QAbstractSpinBox(parent) {
    SetText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::ForwardTextChange);
}

void SpinEdit::ForwardTextChange() {
    // QAbstractSpinBox announces only the values it keeps itself; ours lives in
    // the text. A text without an integer has no value to tell: the fallback
    // minimum would be a number that is not in the field.
    if (const auto current = Number()) {
        QAccessibleValueChangeEvent event(this, *current);
        QAccessible::updateAccessibility(&event);
    }
    emit textChanged();
}

void SpinEdit::setMinValue(int min) {
    m_min = min;
}
void SpinEdit::setMaxValue(int max) {
    m_max = max;
}

std::optional<std::int32_t> SpinEdit::Number() const {
    const auto read = levelling::StrToInt(text().toStdString());
    return read.ok() ? std::optional(read.value()) : std::nullopt;
}

std::int32_t SpinEdit::value() const {
    return Number().value_or(m_min);
}

void SpinEdit::setValue(std::int64_t value) {
    const std::int64_t clamped = std::clamp<std::int64_t>(value, m_min, m_max);
    SetText(QString::fromStdString(levelling::IntToStr(clamped)));
}

void SpinEdit::SetText(const QString &text) {
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void SpinEdit::stepBy(int steps) {
    setValue(std::int64_t{value()} + steps);
}

QValidator::State SpinEdit::validate(QString &, int &) const {
    // Typing is filtered key by key; a pasted text is taken as it is.
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

bool SpinEdit::AcceptsTyped(const QString &typed) const {
    return std::all_of(typed.begin(), typed.end(), [this](QChar c) {
        return !c.isPrint() || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
               QString(c) == m_separator;
    });
}

void SpinEdit::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!isReadOnly())
            stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QApplication::beep();
        event->accept();
        return;
    default:
        break;
    }
    // Shortcuts (select all, paste, cut, undo) pass; typed characters are filtered.
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && !AcceptsTyped(event->text())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent *event) {
    const QWidget *next = QApplication::focusWidget();
    const bool leaving = MovedByUser(event->reason()) && next && next->window() == window();
    if (leaving) {
        emit exited();
        const std::int32_t current = value();
        if (current < m_min || current > m_max)
            setValue(current);
    }
    QAbstractSpinBox::focusOutEvent(event);
}

} // namespace gui
