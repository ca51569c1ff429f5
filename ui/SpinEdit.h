// SPDX-License-Identifier: GPL-3.0-or-later
// An integer field with up and down arrows whose text is its only store.
//
// Unlike QSpinBox it never rewrites what the user typed: value() converts the
// text on every read (StrToInt, no clamping, minValue() when the text is not
// an integer), setValue() clamps and writes the decimal text. textChanged()
// fires on every real change of the text, typed or written; exited() fires when
// the user moves the focus to another control of the same window, before the
// field clamps its own value.
//
// A screen reader reads the field through gui::accessible's interface: its
// text, and as its value the integer the text holds, if any; every change of
// the text that leaves an integer in it tells the new value. Qt's AT-SPI
// bridge sends a spin box's value only as a number, so a text without an
// integer tells none; where Qt has object attributes (Qt 6.8) the field
// also gives the text itself as its value text.
#pragma once

#include <QAbstractSpinBox>

#include <cstdint>
#include <optional>

namespace gui {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int value READ value WRITE setValue)

  public:
    explicit SpinEdit(QWidget *parent = nullptr);

    int minValue() const { return m_min; }
    void setMinValue(int min);
    int maxValue() const { return m_max; }
    void setMaxValue(int max);
    int SingleStep() const { return 1; }

    std::int32_t value() const;
    // The integer the text holds; none for an empty text or one that is not
    // an integer, where value() falls back to minValue().
    std::optional<std::int32_t> Number() const;
    void setValue(std::int64_t value);

    // Writes the text; nothing happens when it is the same text.
    void SetText(const QString &text);

    // The editor inside, for the accessible interface.
    QLineEdit *Edit() const { return lineEdit(); }

    // The one character, besides digits and signs, that typing lets through.
    void SetDecimalSeparator(const QString &separator) { m_separator = separator; }

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

  signals:
    void textChanged();
    void exited();

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

  private:
    void ForwardTextChange();
    bool AcceptsTyped(const QString &typed) const;

    int m_min = 0;
    int m_max = 99;
    QString m_separator = QStringLiteral(".");
};

} // namespace gui
