// SPDX-License-Identifier: MIT
#include "ListBoxLines.h"

#include <algorithm>

ListBoxLines::ListBoxLines(QObject* parent) : QAbstractListModel(parent) {}

int ListBoxLines::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ListBoxLines::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return QVariant();
    return line(index.row()).toString();
}

QStringView ListBoxLines::line(int index) const
{
    const qsizetype begin = index == 0 ? 0 : m_ends[size_t(index) - 1];
    return QStringView(m_text).sliced(begin, m_ends[size_t(index)] - begin);
}

void ListBoxLines::append(std::initializer_list<QStringView> parts, qsizetype size)
{
    // Room for the line's end and its text before the row is announced, so that a failed
    // allocation adds no line and leaves no characters behind.
    if (m_ends.size() == m_ends.capacity())
        m_ends.reserve(2 * m_ends.size() + 16);
    const qsizetype start = m_text.size();
    try {
        qsizetype left = size;
        for (QStringView part : parts) {
            const qsizetype taken = std::min(left, part.size());
            m_text.append(part.first(taken));
            left -= taken;
        }
    } catch (...) {
        m_text.truncate(start);
        throw;
    }
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_ends.push_back(m_text.size());
    endInsertRows();
}
