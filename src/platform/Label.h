// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QTextDocument>

#include <optional>

// A label that sizes itself to its text, so a longer caption is never clipped.
class TLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setText(const QString& text)
    {
        QLabel::setText(text);
        // Measuring a text lays it out afresh; a label shows the same few texts over and over.
        const Settings settings{margin(), indent(), wordWrap(), textFormat(), contentsMargins()};
        if (settings != m_measuredWith) {
            forgetSizes();
            m_measuredWith = settings;
        }
        auto known = m_sizes.constFind(text);
        if (known == m_sizes.cend()) {
            if (m_sizes.size() >= kKeptSizes)
                m_sizes.clear();
            adjustToText(text);
            m_sizes.insert(text, size());
        } else {
            resize(*known);
        }
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            forgetSizes();
        QLabel::changeEvent(event);
    }

private:
    void forgetSizes()
    {
        m_sizes.clear();
        m_aroundLine.reset();
    }

    // Qt's own measure lays the text out three times. A single line of plain text takes its
    // bounds plus what the label puts around them, which is the same for every such line, so
    // after the first that line is laid out once.
    void adjustToText(const QString& text)
    {
        if (!isPlainLine(text)) {
            adjustSize();
            return;
        }
        const QSize line =
            fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), int(alignment()), text).size();
        if (!m_aroundLine) {
            adjustSize();
            m_aroundLine = size() - line;
            return;
        }
        resize(line + *m_aroundLine);
    }

    bool isPlainLine(const QString& text) const
    {
        if (text.isEmpty() || wordWrap() || buddy() || minimumSize() != QSize(0, 0) ||
            maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
            return false;
        if (textFormat() == Qt::RichText || textFormat() == Qt::MarkdownText ||
            (textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return false;
        for (const QChar c : text) {
            if (c == u'\n' || c == u'\t' || c == u'&' || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                return false;
        }
        return true;
    }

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
};
