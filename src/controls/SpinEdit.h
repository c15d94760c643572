// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractSpinBox>

// A whole-number spin edit whose value lives in its text. The user may type anything; the text
// is read when the value is asked for, and pulled into the range when the field loses focus.
class TCSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    // Set by the form description or by code and watched by nothing, so no change signals.
    // clazy:excludeall=qproperty-without-notify
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit TCSpinEdit(QWidget* parent = nullptr);

    int minValue() const { return m_minValue; }
    void setMinValue(int minValue) { m_minValue = minValue; }
    int maxValue() const { return m_maxValue; }
    void setMaxValue(int maxValue) { m_maxValue = maxValue; }
    int increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }

    // The number in the field, as typed even when outside the range. Text that is not a whole
    // number reads as the minimum and is replaced by it, which is why this is not const.
    int value();
    // Shows the value pulled into the range.
    void setValue(int value);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int bounded(qint64 value) const;

    int m_minValue = 0;
    int m_maxValue = 100;
    int m_increment = 1;
};
