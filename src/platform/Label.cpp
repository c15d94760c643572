// SPDX-License-Identifier: MIT
#include "Label.h"

#include "Background.h"

#include <QEvent>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

void TLabel::setText(const QString& text)
{
    QLabel::setText(text);
    // Measuring a text lays it out afresh; a label shows the same few texts over and over.
    const Settings settings{margin(), indent(), wordWrap(), textFormat(), contentsMargins()};
    if (settings != m_measuredWith) {
        forgetSizes();
        m_measuredWith = settings;
    }
    auto known = m_sizes.constFind(text);
    if (known == m_sizes.cend()) {
        if (m_sizes.size() >= kKeptSizes)
            m_sizes.clear();
        adjustToText(text);
        m_sizes.insert(text, size());
    } else {
        resize(*known);
    }
    keepLookIfShownBefore();
}

void TLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        forgetSizes();
        m_faces.clear();
    }
    QLabel::changeEvent(event);
}

void TLabel::forgetSizes()
{
    m_sizes.clear();
    m_aroundLine.reset();
}

// Qt's own measure lays the text out three times. A single line of plain text takes its bounds
// plus what the label puts around them, which is the same for every such line, so after the
// first that line is laid out once.
void TLabel::adjustToText(const QString& text)
{
    if (!isPlainLine(text)) {
        adjustSize();
        return;
    }
    const QSize line =
        fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), int(alignment()), text).size();
    if (!m_aroundLine) {
        adjustSize();
        m_aroundLine = size() - line;
        return;
    }
    resize(line + *m_aroundLine);
}

bool TLabel::isPlainLine(const QString& text) const
{
    if (text.isEmpty() || wordWrap() || buddy() || minimumSize() != QSize(0, 0) ||
        maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        return false;
    if (textFormat() == Qt::RichText || textFormat() == Qt::MarkdownText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return false;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\t' || c == u'&' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// Laying out and blending a text costs many times one copy of the label, and the result text
// shows the same three texts game after game: a text shown again is painted once more into a
// kept look, which later paints copy. A look carries the colour under the label, so it is only
// kept where that is one plain colour: the label sits straight on a form's own background with
// nothing else beneath it. Anything else paints as Qt's label does.
void TLabel::paintEvent(QPaintEvent* event)
{
    if (!m_drawingFace) {
        if (const std::optional<FaceKey> key = faceKey()) {
            const qsizetype kept = keptFace(*key);
            if (kept >= 0) {
                QPainter painter(this);
                painter.drawImage(0, 0, m_faces[kept].image);
                return;
            }
        }
    }
    QLabel::paintEvent(event);
}

void TLabel::keepLookIfShownBefore()
{
    const QString shown = text();
    const bool again = m_shownTexts.removeOne(shown);
    m_shownTexts.prepend(shown);
    if (m_shownTexts.size() > kKeptFaces)
        m_shownTexts.removeLast();
    // A hidden window's labels are not painted; their looks wait for a text shown on screen.
    if (!again || !isVisible())
        return;
    const std::optional<FaceKey> key = faceKey();
    if (!key || keptFace(*key) >= 0)
        return;
    // Opaque, so that a paint is a plain copy.
    QImage image(size() * int(key->ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(key->ratio);
    image.fill(QColor::fromRgba(key->background));
    // Painted by Qt's label itself, outside a paint event, as a grab paints it.
    m_drawingFace = true;
    render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    m_drawingFace = false;
    if (m_faces.size() >= kKeptFaces)
        m_faces.removeLast();
    m_faces.prepend(Face{*key, image});
}

qsizetype TLabel::keptFace(const FaceKey& key) const
{
    for (qsizetype i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i].key == key)
            return i;
    }
    return -1;
}

std::optional<TLabel::FaceKey> TLabel::faceKey() const
{
    const qreal ratio = devicePixelRatio();
    if (ratio != std::floor(ratio))
        return std::nullopt;
    const std::optional<QColor> background = plainBackground();
    if (!background)
        return std::nullopt;
    return FaceKey{
        text(),      size(),           ratio,          palette().cacheKey(), background->rgba(),
        isEnabled(), isActiveWindow(), m_measuredWith, int(alignment()),     frameStyle()};
}

std::optional<QColor> TLabel::plainBackground() const
{
    // Only a plain text paints the same whatever the pointer and the selection do.
    if (textFormat() == Qt::RichText || textFormat() == Qt::MarkdownText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(text())) || hasSelectedText() ||
        !pixmap().isNull())
        return std::nullopt;
    return plainBackgroundUnder(this);
}
