// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>

// A list of text lines that only grows, up to a stated capacity: 100,000 lines or 64 Mi
// characters (128 MiB of text) in all, whichever comes first.
class TListBox : public QListWidget {
public:
    static constexpr int kCapacity = 100000;
    static constexpr qsizetype kCharacterCapacity = 64 * 1024 * 1024;

    explicit TListBox(QWidget* parent = nullptr);

    // Appends the line up to its first zero character. Raises EStringListError, adding nothing,
    // when the line does not fit in what is left of the capacity.
    void addLine(const QString& line);
    // Raises EStringListError for an index outside the list.
    QString line(int index) const;

    int capacity() const { return m_capacity; }
    void setCapacity(int capacity) { m_capacity = capacity; }
    qsizetype characterCapacity() const { return m_characterCapacity; }
    void setCharacterCapacity(qsizetype characters) { m_characterCapacity = characters; }

private:
    int m_capacity = kCapacity;
    qsizetype m_characterCapacity = kCharacterCapacity;
    qsizetype m_characters = 0;
};
