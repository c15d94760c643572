// SPDX-License-Identifier: MIT
// Where a caption's ink falls when a label of a given box draws it (from the box's left edge,
// centred from top to bottom, as a label does by default), measured apart from the game: the
// text is drawn without a clip into an image with room around the box, on the display and at the
// scale the test runs this on, so with the same font engine, hinting and device pixel ratio as
// the game there. Reads one caption a line from standard input:
//   FAMILY <tab> POINT SIZE <tab> BOLD (0 or 1) <tab> ITALIC (0 or 1) <tab> WIDTH <tab> HEIGHT
//   <tab> TEXT
// the box in logical pixels, and prints one line for each:
//   FACE <tab> ADVANCE <tab> LEFT <tab> TOP <tab> RIGHT <tab> BOTTOM <tab> OUTSIDE <tab> MOST
// FACE is the family the font database gave, ADVANCE the text's width, LEFT to BOTTOM the ink's
// extent relative to the box in logical pixels (right and bottom exclusive; all 0 without ink),
// OUTSIDE how many of the screen's pixels the ink touches outside the box, and MOST the largest
// share of one of them that it covers (0 to 255).
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication toolkit(argc, argv);
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList field = line.split(u'\t');
        if (field.size() != 7) {
            std::fprintf(stderr, "textink: a line needs seven fields\n");
            return 2;
        }
        QFont font(field[0]);
        font.setPointSizeF(field[1].toDouble());
        font.setBold(field[2] == u'1');
        font.setItalic(field[3] == u'1');
        const int width = field[4].toInt();
        const int height = field[5].toInt();
        const QString text = field[6];
        const QFontMetricsF metrics(font);

        // Room on every side for whatever the box cannot hold.
        const int room = int(std::ceil(metrics.horizontalAdvance(text) + 4 * metrics.height()));
        QImage image(QSize(width + 2 * room, height + 2 * room) * ratio,
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(room, room, width, height),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
        }

        // The box and the ink in the image's own pixels.
        const int boxLeft = int(std::lround(room * ratio));
        const int boxTop = boxLeft;
        const int boxRight = int(std::lround((room + width) * ratio));
        const int boxBottom = int(std::lround((room + height) * ratio));
        int left = image.width(), top = image.height(), right = 0, bottom = 0, outside = 0,
            most = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(row[x]) == 0)
                    continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
                if (x < boxLeft || x >= boxRight || y < boxTop || y >= boxBottom) {
                    ++outside;
                    most = std::max(most, qAlpha(row[x]));
                }
            }
        }
        if (right == 0) // no ink
            left = top = 0;
        else {
            left -= boxLeft;
            right -= boxLeft;
            top -= boxTop;
            bottom -= boxTop;
        }
        out << QFontInfo(font).family() << '\t' << metrics.horizontalAdvance(text) << '\t'
            << left / ratio << '\t' << top / ratio << '\t' << right / ratio << '\t'
            << bottom / ratio << '\t' << outside << '\t' << most << '\n';
        out.flush();
    }
    return 0;
}
