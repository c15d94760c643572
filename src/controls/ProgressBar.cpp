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
    const bool ranged = m_max > m_min;
    const int low = ranged ? m_min : 0;
    const int high = ranged ? m_max : 1;
    const int shown = ranged ? m_position : 0;
    if (minimum() == low && maximum() == high && value() == shown)
        return;
    // Qt's bar skips the repaint of a change smaller than one chunk of its style, so most wins
    // of a long match would not show; with its own repaints held back, every change is painted,
    // once, with the window's other changes.
    const bool deferred = updatesEnabled();
    if (deferred)
        setUpdatesEnabled(false);
    QProgressBar::setRange(low, high);
    QProgressBar::setValue(shown);
    if (deferred)
        setUpdatesEnabled(true);
}

void TProgressBar::paintEvent(QPaintEvent* event)
{
    if (value() > minimum()) {
        QProgressBar::paintEvent(event);
        return;
    }
    // Some styles draw a one-pixel sliver of progress at the start of an empty bar, which reads
    // as a first win.
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_ProgressBarGroove, option);
    if (isTextVisible())
        painter.drawControl(QStyle::CE_ProgressBarLabel, option);
}
