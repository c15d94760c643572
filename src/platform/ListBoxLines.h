// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QStringView>

#include <initializer_list>

// The lines of a list box, each kept once: all their characters in one UTF-16 buffer and the end
// of each line in another, so a line costs 2 bytes a character and 8 bytes besides, with no
// object of its own.
class ListBoxLines : public QAbstractListModel {
public:
    explicit ListBoxLines(QObject* parent = nullptr);
    ~ListBoxLines() override;
    ListBoxLines(const ListBoxLines&) = delete;
    ListBoxLines& operator=(const ListBoxLines&) = delete;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int count() const { return int(m_ends.size()); }
    qsizetype characters() const { return m_text.size(); }
    // For 0 <= index < count(); valid until the next append.
    QStringView line(int index) const;
    // Appends one line made of the first `size` characters of the parts, taken in order.
    void append(std::initializer_list<QStringView> parts, qsizetype size);

private:
    // A growable array of plain values in pages of its own: small pages up to
    // `smallPagesBytes`, large ones past it.
    template <class T> class Buffer {
    public:
        explicit Buffer(size_t smallPagesBytes) : m_smallPagesBytes(smallPagesBytes) {}
        ~Buffer();
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        // Makes room for `extra` more values; throws std::bad_alloc, changing nothing, if it
        // cannot.
        void reserveMore(qsizetype extra);
        // Takes `count` more values out of the room made, and returns where they go.
        T* grow(qsizetype count)
        {
            T* end = m_data + m_size;
            m_size += count;
            return end;
        }
        const T* data() const { return m_data; }
        qsizetype size() const { return m_size; }

    private:
        T* m_data = nullptr;
        qsizetype m_size = 0;
        qsizetype m_capacity = 0;
        size_t m_populatedBytes = 0; // pages taken ahead, from the start (a multiple of 4 KiB)
        size_t m_smallPagesBytes;
    };

    // A flood of text moves into large pages early; the line ends, 8 bytes a line, stay in small
    // ones longer, so that a list of many short lines holds them tightly.
    Buffer<char16_t> m_text{256 * 1024};
    Buffer<qsizetype> m_ends{2 * 1024 * 1024}; // where each line's characters end in m_text
};
