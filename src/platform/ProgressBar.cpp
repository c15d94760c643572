// SPDX-License-Identifier: MIT
#include "ProgressBar.h"

#include <QStyleOptionProgressBar>

#include <QPainter>

#include <algorithm>
#include <cmath>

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
    // Qt's bar repaints its whole window at once on each change of range or value; held back,
    // the change is painted once, with the window's other changes.
    const bool deferred = updatesEnabled();
    if (deferred)
        setUpdatesEnabled(false);
    QProgressBar::setRange(low, high);
    QProgressBar::setValue(shown);
    if (deferred)
        setUpdatesEnabled(true);
}

void TProgressBar::paintEvent(QPaintEvent*)
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatio();
    // A fractional ratio would blur a cached face; such a screen draws the bar each time.
    if (ratio != std::floor(ratio)) {
        QPainter painter(this);
        drawFace(painter, option);
        return;
    }
    // The style's bar is a few antialiased rounded shapes that cost more than all the rest of a
    // game's painting, and a bar shows only a handful of looks: each is drawn once and kept.
    const bool empty = value() <= minimum();
    const FaceKey key{size(), ratio, option.state, option.palette.cacheKey(), style(),
                      empty ? 0 : option.minimum, empty ? 0 : option.maximum,
                      empty ? 0 : option.progress, orientation(),
                      option.invertedAppearance, option.textVisible, option.text,
                      option.direction};
    Face& face = empty ? m_emptyFace : m_filledFace;
    if (face.pixmap.isNull() || face.key != key) {
        face.key = key;
        face.pixmap = QPixmap(size() * int(ratio));
        face.pixmap.setDevicePixelRatio(ratio);
        face.pixmap.fill(Qt::transparent);
        QPainter painter(&face.pixmap);
        // What a painter on the bar itself would start with.
        painter.setPen(palette().color(foregroundRole()));
        painter.setBrush(palette().brush(backgroundRole()));
        painter.setFont(font());
        drawFace(painter, option);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, face.pixmap);
}

void TProgressBar::drawFace(QPainter& painter, const QStyleOptionProgressBar& option) const
{
    if (value() > minimum()) {
        style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
        return;
    }
    // Some styles draw a one-pixel sliver of progress at the start of an empty bar.
    style()->drawControl(QStyle::CE_ProgressBarGroove, &option, &painter, this);
    if (isTextVisible())
        style()->drawControl(QStyle::CE_ProgressBarLabel, &option, &painter, this);
}
