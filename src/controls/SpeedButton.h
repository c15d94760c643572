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
    Q_OBJECT
    // Set by the form description or by code and watched by nothing, so no change signals.
    // clazy:excludeall=qproperty-without-notify
    Q_PROPERTY(QString glyphFile READ glyphFile WRITE setGlyphFile)
    Q_PROPERTY(QString glyph2xFile READ glyph2xFile WRITE setGlyph2xFile)
    Q_PROPERTY(QStringList keys READ keys WRITE setKeys)

public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    void setGlyph(const QPixmap& glyph);
    QPixmap glyph() const;
    // The same glyph at twice the pixels in each direction.
    void setGlyph2x(const QPixmap& glyph);
    QPixmap glyph2x() const;
    // The glyphs from image files, read when the button is first painted, measured or asked for
    // its glyph: the two windows built hidden at start-up would otherwise decode ten glyphs there,
    // some 10 ms of CPU and 1.2 MB before the start menu shows.
    void setGlyphFile(const QString& fileName);
    QString glyphFile() const { return m_glyphFile; }
    void setGlyph2xFile(const QString& fileName);
    QString glyph2xFile() const { return m_glyph2xFile; }

    // Keys that click the button while its window is active and the button enabled, each the
    // text of one key sequence ("K", "1"). The click is made at once, as a mouse click is; a key
    // held down clicks once (under X11 with the application object's watch of held keys,
    // KeyRules.h).
    void setKeys(const QStringList& keys);
    QStringList keys() const { return m_keys; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Reads the glyph files not read yet into the glyphs, which are their cache.
    void readGlyphFiles() const;
    void renewIcon() const;

    // The glyphs with their background made transparent.
    mutable QPixmap m_glyph;
    mutable QPixmap m_glyph2x;
    // Both glyphs; it greys them for a disabled button as the style greys a push button's icon.
    mutable QIcon m_icon;
    // The files the glyphs come from, as given; empty for a glyph given as a picture.
    QString m_glyphFile;
    QString m_glyph2xFile;
    // Whether each file is still to be read.
    mutable bool m_glyphUnread = false;
    mutable bool m_glyph2xUnread = false;
    QStringList m_keys;
    QShortcut* m_shortcut = nullptr;
};
