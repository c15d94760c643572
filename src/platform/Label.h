// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QHash>
#include <QLabel>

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
            m_sizes.clear();
            m_measuredWith = settings;
        }
        auto known = m_sizes.constFind(text);
        if (known == m_sizes.cend()) {
            if (m_sizes.size() >= kKeptSizes)
                m_sizes.clear();
            adjustSize();
            m_sizes.insert(text, size());
        } else {
            resize(*known);
        }
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_sizes.clear();
        QLabel::changeEvent(event);
    }

private:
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
};
