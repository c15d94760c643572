// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

class QShortcut;

// A picture button: a push-button face with a glyph centred on it. The colour of the glyph's
// bottom-left pixel is its background and lets the face show through; a disabled button shows
// the glyph greyed. On a screen of more than one device pixel per pixel it draws its glyph of
// twice the density, where it has one, in the same place and size.
class TSpeedButton : public QAbstractButton {
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    void setGlyph(const QPixmap& glyph);
    QPixmap glyph() const;
    // The same glyph at twice the pixels in each direction.
    void setGlyph2x(const QPixmap& glyph);
    QPixmap glyph2x() const;
    // The glyphs from image files, read when the button is first painted, measured or asked for
    // its glyph: a window built hidden decodes none of them.
    void setGlyph(const QString& fileName);
    void setGlyph2x(const QString& fileName);

    // Keys that click the button while its window is active and the button enabled, each the
    // text of one key sequence ("K", "1"). The click is made at once, as a mouse click is; a key
    // held down clicks once.
    void setKeys(const QStringList& keys);
    QStringList keys() const { return m_keys; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void readGlyphFiles();
    void renewIcon();

    // The glyphs with their background made transparent.
    QPixmap m_glyph;
    QPixmap m_glyph2x;
    // Both glyphs; it greys them for a disabled button as the style greys a push button's icon.
    QIcon m_icon;
    // Glyph files not read yet.
    QString m_glyphFile;
    QString m_glyph2xFile;
    QStringList m_keys;
    QShortcut* m_shortcut = nullptr;
};
