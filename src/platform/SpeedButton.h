// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A picture button: a push-button face with a glyph centred on it. The colour of the glyph's
// bottom-left pixel is its background and lets the face show through; a disabled button shows
// the glyph greyed.
class TSpeedButton : public QAbstractButton {
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    void setGlyph(const QPixmap& glyph);
    QPixmap glyph() const { return m_glyph; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The glyph with its background made transparent.
    QPixmap m_glyph;
    // Its greyed look, made on the first disabled paint and kept until the glyph or the style
    // changes: making it costs more than the rest of a paint.
    QPixmap m_disabledGlyph;
};
