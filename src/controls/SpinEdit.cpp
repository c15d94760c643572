// SPDX-License-Identifier: MIT
#include "SpinEdit.h"

#include "Exceptions.h"
#include "Text.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>

TCSpinEdit::TCSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setValue(0);
}

int TCSpinEdit::value()
{
    try {
        return StrToInt(text());
    } catch (const EConvertError&) {
        lineEdit()->setText(QString::number(m_minValue));
        return m_minValue;
    }
}

void TCSpinEdit::setValue(int value)
{
    lineEdit()->setText(QString::number(bounded(value)));
}

void TCSpinEdit::stepBy(int steps)
{
    setValue(bounded(value() + qint64(steps) * m_increment));
}

QValidator::State TCSpinEdit::validate(QString&, int&) const
{
    // Any text may be typed; what is not a number is dealt with when the value is read.
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TCSpinEdit::stepEnabled() const
{
    // A step always lands within the range, so both directions stay offered.
    return StepUpEnabled | StepDownEnabled;
}

void TCSpinEdit::focusOutEvent(QFocusEvent* event)
{
    // Opening the field's own context menu is not leaving it.
    if (event->reason() != Qt::PopupFocusReason)
        setValue(value());
    QAbstractSpinBox::focusOutEvent(event);
}

int TCSpinEdit::bounded(qint64 value) const
{
    // An inverted range holds the value at the minimum.
    value = std::min<qint64>(value, m_maxValue);
    value = std::max<qint64>(value, m_minValue);
    return int(value);
}
