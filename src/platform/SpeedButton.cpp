// SPDX-License-Identifier: MIT
#include "SpeedButton.h"

#include "Background.h"

#include <QEvent>
#include <QImage>
#include <QKeySequence>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

namespace {

QPixmap withTransparentBackground(const QPixmap& glyph)
{
    if (glyph.isNull())
        return glyph;
    QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb background = image.pixel(0, image.height() - 1) & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & RGB_MASK) == background)
                line[x] = 0;
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(glyph.devicePixelRatio());
    return result;
}

} // namespace

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent)
{
    // A picture button is not a stop on the focus chain: clicking one leaves the focus where it
    // was.
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::setGlyph(const QPixmap& glyph)
{
    m_glyphFile.clear();
    m_glyph = withTransparentBackground(glyph);
    m_disabledGlyph = QPixmap();
    forgetFaces();
    updateGeometry();
    update();
}

void TSpeedButton::setGlyph2x(const QPixmap& glyph)
{
    m_glyph2xFile.clear();
    m_glyph2x = withTransparentBackground(glyph);
    // Drawn in the place of the plain glyph whatever the file's name told the reader.
    m_glyph2x.setDevicePixelRatio(2);
    m_disabledGlyph2x = QPixmap();
    forgetFaces();
    update();
}

void TSpeedButton::setGlyph(const QString& fileName)
{
    m_glyphFile = fileName;
    if (isVisible())
        readGlyphFiles();
}

void TSpeedButton::setGlyph2x(const QString& fileName)
{
    m_glyph2xFile = fileName;
    if (isVisible())
        readGlyphFiles();
}

QPixmap TSpeedButton::glyph() const
{
    const_cast<TSpeedButton*>(this)->readGlyphFiles();
    return m_glyph;
}

QPixmap TSpeedButton::glyph2x() const
{
    const_cast<TSpeedButton*>(this)->readGlyphFiles();
    return m_glyph2x;
}

void TSpeedButton::readGlyphFiles()
{
    if (!m_glyphFile.isNull())
        setGlyph(QPixmap(m_glyphFile));
    if (!m_glyph2xFile.isNull())
        setGlyph2x(QPixmap(m_glyph2xFile));
}

bool TSpeedButton::event(QEvent* event)
{
    if (event->type() == QEvent::Paint)
        readGlyphFiles();
    return QAbstractButton::event(event);
}

void TSpeedButton::setKeys(const QStringList& keys)
{
    m_keys = keys;
    QList<QKeySequence> sequences;
    for (const QString& key : keys)
        sequences.append(QKeySequence(key));
    if (!m_shortcut) {
        // Qt's own button shortcut clicks 100 ms later, so two keys pressed together would both
        // play before the first click disables the buttons. A disabled or hidden button's
        // shortcut does not match, and the key goes on to the focused control.
        m_shortcut = new QShortcut(this);
        m_shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(m_shortcut, &QShortcut::activated, this, &QAbstractButton::click);
    }
    m_shortcut->setKeys(sequences);
}

QSize TSpeedButton::sizeHint() const
{
    const_cast<TSpeedButton*>(this)->readGlyphFiles();
    QStyleOptionButton option;
    option.initFrom(this);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                     m_glyph.deviceIndependentSize().toSize(), this);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    const qreal ratio = devicePixelRatio();
    // A fractional ratio would blur a cached face; such a screen draws the button each time.
    if (ratio != std::floor(ratio)) {
        QStylePainter painter(this);
        drawFace(painter, option);
        return;
    }
    // The style's bevel and the glyph's blend cost several times one copy of the face, and a
    // throw button shows the same two looks game after game. Over a plain background the face
    // is opaque, and a paint is a plain copy.
    const std::optional<QColor> background = plainBackgroundUnder(this);
    const FaceKey key{size(),
                      ratio,
                      option.state,
                      option.palette.cacheKey(),
                      style(),
                      option.direction,
                      background.has_value(),
                      background ? background->rgba() : 0};
    Face& face = isEnabled() ? m_enabledFace : m_disabledFace;
    if (face.image.isNull() || face.key != key) {
        face.key = key;
        face.image = QImage(size() * int(ratio), background ? QImage::Format_RGB32
                                                            : QImage::Format_ARGB32_Premultiplied);
        face.image.setDevicePixelRatio(ratio);
        face.image.fill(background ? *background : QColor(Qt::transparent));
        // Starts with the button's pen, brush and font, as a painter on the button would.
        QStylePainter painter(&face.image, this);
        drawFace(painter, option);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, face.image);
}

void TSpeedButton::drawFace(QPainter& painter, const QStyleOptionButton& option)
{
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    if (m_glyph.isNull())
        return;
    const bool dense = devicePixelRatio() > 1 && !m_glyph2x.isNull();
    const QPixmap& glyph = dense ? m_glyph2x : m_glyph;
    QPixmap& disabledGlyph = dense ? m_disabledGlyph2x : m_disabledGlyph;
    if (!isEnabled() && disabledGlyph.isNull())
        disabledGlyph = style()->generatedIconPixmap(QIcon::Disabled, glyph, &option);
    const QPixmap& face = isEnabled() ? glyph : disabledGlyph;
    const QSize size = m_glyph.deviceIndependentSize().toSize();
    QPoint topLeft((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (isDown())
        topLeft += QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    // Between one and two device pixels per pixel the dense glyph is scaled down, smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, dense);
    painter.drawPixmap(QRect(topLeft, size), face);
}

void TSpeedButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        m_disabledGlyph = QPixmap();
        m_disabledGlyph2x = QPixmap();
        forgetFaces();
    }
    QAbstractButton::changeEvent(event);
}

void TSpeedButton::forgetFaces()
{
    m_enabledFace = Face();
    m_disabledFace = Face();
}
