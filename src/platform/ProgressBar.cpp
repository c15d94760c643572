// SPDX-License-Identifier: MIT
#include "ProgressBar.h"

#include <QStyleOptionProgressBar>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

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
                      empty ? 0 : option.progress, orientation(), option.invertedAppearance,
                      option.textVisible,
                      // The text follows the progress even while it is not shown.
                      option.textVisible ? option.text : QString(), option.direction};
    Face& face = empty ? m_emptyFace : m_filledFace;
    if (face.image.isNull() || face.key != key) {
        if (empty || !growFilledFace(key, option)) {
            face.key = key;
            face.image = newFace(size() * int(ratio));
            QPainter painter(&face.image);
            startLikeBar(painter);
            drawFace(painter, option);
        }
    }
    QPainter painter(this);
    painter.drawImage(0, 0, face.image);
}

// Each win of a match brings a look not seen before, which differs from the last one only
// between the two ends of the progress: the rows from the top down to just below the old end
// are drawn again over the empty groove, the rest is kept. Done for the vertical bar of the
// style the game ships with, whose progress is one smooth block rising from the bottom; the
// rows it changes are pinned by tests.
bool TProgressBar::growFilledFace(const FaceKey& key, const QStyleOptionProgressBar& option)
{
    // Rows below the old end that a longer progress still changes: 4 in the style's look.
    constexpr int kRowsBelowEnd = 8;
    Face& face = m_filledFace;
    FaceKey same = key;
    same.progress = face.key.progress;
    const bool grows = !face.image.isNull() && face.key == same &&
                       key.progress > face.key.progress && key.progress < key.maximum &&
                       key.orientation == Qt::Vertical && !key.inverted && !key.textVisible &&
                       style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    if (!grows)
        return false;

    // The groove alone is the empty look, which the bar showed before its first win.
    FaceKey emptyKey = key;
    emptyKey.minimum = emptyKey.maximum = emptyKey.progress = 0;
    if (m_emptyFace.image.isNull() || m_emptyFace.key != emptyKey) {
        QStyleOptionProgressBar emptyOption = option;
        emptyOption.progress = emptyOption.minimum;
        m_emptyFace.key = emptyKey;
        m_emptyFace.image = newFace(face.image.size());
        QPainter painter(&m_emptyFace.image);
        startLikeBar(painter);
        style()->drawControl(QStyle::CE_ProgressBarGroove, &emptyOption, &painter, this);
    }
    const QImage& groove = m_emptyFace.image;
    const qsizetype rowBytes = groove.bytesPerLine();
    int end = 0;
    while (end < groove.height() &&
           std::memcmp(face.image.constScanLine(end), groove.constScanLine(end), rowBytes) == 0)
        ++end;
    const int rows = std::min(int(groove.height()), end + kRowsBelowEnd * int(key.ratio));

    // Drawn into an image of those rows alone, so the style's own clipping cannot reach the rows
    // that are kept.
    QImage band = groove.copy(0, 0, groove.width(), rows);
    band.setDevicePixelRatio(key.ratio);
    {
        QPainter painter(&band);
        startLikeBar(painter);
        drawContents(painter, option);
    }
    for (int y = 0; y < rows; ++y)
        std::memcpy(face.image.scanLine(y), band.constScanLine(y), rowBytes);
    face.key = key;
    return true;
}

QImage TProgressBar::newFace(QSize pixels) const
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio());
    image.fill(Qt::transparent);
    return image;
}

void TProgressBar::startLikeBar(QPainter& painter) const
{
    // What a painter on the bar itself would start with.
    painter.setPen(palette().color(foregroundRole()));
    painter.setBrush(palette().brush(backgroundRole()));
    painter.setFont(font());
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

// The progress over the groove, as the style's whole bar draws it after the groove.
void TProgressBar::drawContents(QPainter& painter, const QStyleOptionProgressBar& option) const
{
    QStyleOptionProgressBar part = option;
    part.rect = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    style()->drawControl(QStyle::CE_ProgressBarContents, &part, &painter, this);
}
