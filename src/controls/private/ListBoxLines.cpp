// SPDX-License-Identifier: MIT
#include "ListBoxLines.h"

#include <utility>

// Serves the lines as a flat model and keeps a running character total, changed together with the
// rows.
ListBoxLines::ListBoxLines(QObject* parent) : QAbstractListModel(parent) {}

int ListBoxLines::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ListBoxLines::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return QVariant();
    return m_lines.at(index.row());
}

void ListBoxLines::append(QString line)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    // Counted before the move below, which may leave the line empty.
    m_characters += line.size();
    m_lines.append(std::move(line));
    endInsertRows();
}

void ListBoxLines::removeOldest(int count)
{
    // Zero would give beginRemoveRows a last row of -1.
    if (count <= 0)
        return;
    // The last row is inclusive: dropping 3 removes rows 0 to 2.
    beginRemoveRows(QModelIndex(), 0, count - 1);
    for (int i = 0; i < count; ++i)
        m_characters -= m_lines.at(i).size();
    m_lines.remove(0, count);
    endRemoveRows();
}
