// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

// A picture box: shows its picture at natural size from the top-left corner, neither scaled nor
// centred, clipped to the box. On a high-density screen the picture is smoothed, not doubled.
class TImage : public QWidget {
    Q_OBJECT

public:
    // Far above any picture of ours; a larger file is refused, so it cannot exhaust memory.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    explicit TImage(QWidget* parent = nullptr);

    // Replaces the picture with the bitmap in the named file, read afresh on every call; a bare
    // name missing from the working directory is read from the data folder (dataFilePath).
    // Raises EFOpenError when the file cannot be opened and EInvalidGraphic when it holds no
    // bitmap that the reader accepts, in both cases before the old picture is touched.
    void loadFromFile(const QString& fileName);

    bool hasPicture() const { return !m_picture.isNull(); }
    QImage picture() const { return m_picture; }

    QSize sizeHint() const override;
    // A screen reader hears the picture's name only while it is shown.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
