// SPDX-License-Identifier: MIT
#include "SpeedButton.h"

#include <QEvent>
#include <QImage>
#include <QStyleOptionButton>
#include <QStylePainter>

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
    m_glyph = withTransparentBackground(glyph);
    m_disabledGlyph = QPixmap();
    updateGeometry();
    update();
}

QSize TSpeedButton::sizeHint() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                     m_glyph.deviceIndependentSize().toSize(), this);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    if (m_glyph.isNull())
        return;
    if (!isEnabled() && m_disabledGlyph.isNull())
        m_disabledGlyph = style()->generatedIconPixmap(QIcon::Disabled, m_glyph, &option);
    const QPixmap& face = isEnabled() ? m_glyph : m_disabledGlyph;
    const QSize size = m_glyph.deviceIndependentSize().toSize();
    QPoint topLeft((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (isDown())
        topLeft += QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.drawPixmap(topLeft, face);
}

void TSpeedButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        m_disabledGlyph = QPixmap();
    QAbstractButton::changeEvent(event);
}
