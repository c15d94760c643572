// SPDX-License-Identifier: MIT
#include "SpeedButton.h"

#include <QBitmap>
#include <QKeySequence>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <utility>

namespace {

QPixmap withTransparentBackground(QPixmap glyph)
{
    if (!glyph.isNull())
        glyph.setMask(glyph.createMaskFromColor(glyph.toImage().pixel(0, glyph.height() - 1)));
    return glyph;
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
    m_glyphUnread = false;
    m_glyph = withTransparentBackground(glyph);
    renewIcon();
    update();
    updateGeometry();
}

void TSpeedButton::setGlyph2x(const QPixmap& glyph)
{
    m_glyph2xFile.clear();
    m_glyph2xUnread = false;
    m_glyph2x = withTransparentBackground(glyph);
    // Drawn in the place of the plain glyph whatever the file's name told the reader.
    m_glyph2x.setDevicePixelRatio(2);
    renewIcon();
    update();
}

void TSpeedButton::setGlyph(const QString& fileName)
{
    m_glyphFile = fileName;
    m_glyphUnread = true;
    update();
    updateGeometry();
}

void TSpeedButton::setGlyph2x(const QString& fileName)
{
    m_glyph2xFile = fileName;
    m_glyph2xUnread = true;
    update();
}

QPixmap TSpeedButton::glyph() const
{
    readGlyphFiles();
    return m_glyph;
}

QPixmap TSpeedButton::glyph2x() const
{
    readGlyphFiles();
    return m_glyph2x;
}

void TSpeedButton::readGlyphFiles() const
{
    if (!m_glyphUnread && !m_glyph2xUnread)
        return;
    if (std::exchange(m_glyphUnread, false))
        m_glyph = withTransparentBackground(QPixmap(m_glyphFile));
    if (std::exchange(m_glyph2xUnread, false)) {
        m_glyph2x = withTransparentBackground(QPixmap(m_glyph2xFile));
        m_glyph2x.setDevicePixelRatio(2);
    }
    renewIcon();
}

void TSpeedButton::renewIcon() const
{
    m_icon = QIcon();
    for (const QPixmap& glyph : {m_glyph, m_glyph2x}) {
        if (!glyph.isNull())
            m_icon.addPixmap(glyph);
    }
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
        // A held key clicks once: the next click needs a new press.
        m_shortcut->setAutoRepeat(false);
        QObject::connect(m_shortcut, &QShortcut::activated, this, &QAbstractButton::click);
    }
    m_shortcut->setKeys(sequences);
}

QSize TSpeedButton::sizeHint() const
{
    readGlyphFiles();
    QStyleOptionButton option;
    option.initFrom(this);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                     m_glyph.deviceIndependentSize().toSize(), this);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    readGlyphFiles();
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    if (m_glyph.isNull())
        return;

    const bool dense = devicePixelRatio() > 1 && !m_glyph2x.isNull();
    const QSize size = m_glyph.deviceIndependentSize().toSize();
    const QPixmap glyph =
        m_icon.pixmap(size, dense ? 2 : 1, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    QPoint topLeft((width() - size.width()) / 2, (height() - size.height()) / 2);
    if (isDown())
        topLeft += QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    // Between one and two device pixels per pixel the dense glyph is scaled down, smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, dense);
    painter.drawPixmap(QRect(topLeft, size), glyph);
}
