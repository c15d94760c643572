// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QStyle>

class QShortcut;
class QStyleOptionButton;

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
    // text of one key sequence ("K", "1"). The click is made at once, as a mouse click is.
    void setKeys(const QStringList& keys);
    QStringList keys() const { return m_keys; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void drawFace(QPainter& painter, const QStyleOptionButton& option);
    void forgetFaces();

    // The glyphs with their background made transparent.
    QPixmap m_glyph;
    QPixmap m_glyph2x;
    // Their greyed looks, each made on its first disabled paint and kept until its glyph or the
    // style changes: making one costs more than the rest of a paint.
    QPixmap m_disabledGlyph;
    QPixmap m_disabledGlyph2x;

    // Everything a drawn face depends on.
    struct FaceKey {
        QSize size;
        qreal ratio = 0;
        QStyle::State state;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool opaque = false;
        QRgb background = 0;
        bool operator==(const FaceKey&) const = default;
    };
    struct Face {
        FaceKey key;
        QImage image;
    };
    // The whole face, bevel and glyph, as last drawn enabled and disabled: a throw button moves
    // between the two on every game. A new glyph, style or palette empties both.
    Face m_enabledFace;
    Face m_disabledFace;
    void readGlyphFiles();
    // Glyph files not read yet.
    QString m_glyphFile;
    QString m_glyph2xFile;
    QStringList m_keys;
    QShortcut* m_shortcut = nullptr;
};
