// SPDX-License-Identifier: MIT
#include "ProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <algorithm>

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    updateDisplay();
}

void TProgressBar::setMin(int min)
{
    if (min == m_min)
        return;
    m_min = min;
    clampPosition(m_position);
}

void TProgressBar::setMax(int max)
{
    if (max == m_max)
        return;
    m_max = max;
    clampPosition(m_position);
}

void TProgressBar::setPosition(int position)
{
    clampPosition(position);
}

void TProgressBar::stepIt()
{
    // Only an overlong match steps past the maximum; a full bar is what it shows then.
    clampPosition(qint64(m_position) + m_step);
}

void TProgressBar::clampPosition(qint64 position)
{
    // An inverted range holds its position at the minimum.
    position = std::min<qint64>(position, m_max);
    position = std::max<qint64>(position, m_min);
    m_position = int(position);
    updateDisplay();
}

void TProgressBar::updateDisplay()
{
    // Qt shows a busy animation for an empty range and resets a value outside its range, so an
    // empty or inverted range is shown as an empty bar instead.
    if (m_max > m_min) {
        QProgressBar::setRange(m_min, m_max);
        QProgressBar::setValue(m_position);
    } else {
        QProgressBar::setRange(0, 1);
        QProgressBar::setValue(0);
    }
}

void TProgressBar::paintEvent(QPaintEvent* event)
{
    if (value() > minimum()) {
        QProgressBar::paintEvent(event);
        return;
    }
    // Some styles draw a one-pixel sliver of progress at the start of an empty bar.
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_ProgressBarGroove, option);
    if (isTextVisible())
        painter.drawControl(QStyle::CE_ProgressBarLabel, option);
}
