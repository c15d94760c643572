// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>

// A list of text lines that only grows, up to a stated capacity.
class TListBox : public QListWidget {
public:
    static constexpr int kCapacity = 100000;

    explicit TListBox(QWidget* parent = nullptr);

    // Appends the line up to its first zero character. Raises EStringListError, adding nothing,
    // when the list already holds its capacity.
    void addLine(const QString& line);
    // Raises EStringListError for an index outside the list.
    QString line(int index) const;

    int capacity() const { return m_capacity; }
    void setCapacity(int capacity) { m_capacity = capacity; }

private:
    int m_capacity = kCapacity;
};
