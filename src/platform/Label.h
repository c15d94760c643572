// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QStyle>

#include <optional>

// A label that sizes itself to its text, so a longer caption is never clipped.
class TLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void forgetSizes();
    void adjustToText(const QString& text);
    bool isPlainLine(const QString& text) const;
    std::optional<QColor> plainBackground() const;
    void keepLookIfShownBefore();

    // What a text's size depends on besides its font and style.
    struct Settings {
        int margin = 0;
        int indent = -1;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        QMargins contents;
        bool operator==(const Settings&) const = default;
    };

    static constexpr qsizetype kKeptSizes = 16;
    QHash<QString, QSize> m_sizes;
    Settings m_measuredWith;
    std::optional<QSize> m_aroundLine;

    // Everything a painted label depends on, with the colour under it; a new font or style
    // drops every kept look.
    struct FaceKey {
        QString text;
        QSize size;
        qreal ratio = 0;
        qint64 palette = 0;
        QRgb background = 0;
        bool enabled = true;
        bool active = true;
        Settings settings;
        int alignment = 0;
        int frameStyle = 0;
        bool operator==(const FaceKey&) const = default;
    };
    struct Face {
        FaceKey key;
        QImage image;
    };
    std::optional<FaceKey> faceKey() const;
    qsizetype keptFace(const FaceKey& key) const;
    // The texts last shown and the looks kept of those shown again, newest first: the result
    // text takes three texts over and over, a score a new one each time.
    static constexpr qsizetype kKeptFaces = 4;
    QStringList m_shownTexts;
    QList<Face> m_faces;
    bool m_drawingFace = false;
};
