// SPDX-License-Identifier: MIT
#include "ListBox.h"

#include "Exceptions.h"

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {}

void TListBox::addLine(const QString& line)
{
    // Lines are kept as zero-terminated text, so a piece from the wire ends at its first zero.
    const qsizetype end = line.indexOf(QChar(u'\0'));
    const QString stored = end < 0 ? line : line.left(end);
    // A peer may send without end; the list stops at its capacity rather than at exhausted
    // memory.
    if (count() >= m_capacity || stored.size() > m_characterCapacity - m_characters)
        throw EStringListError(QStringLiteral("Unable to insert a line"));
    addItem(stored);
    m_characters += stored.size();
}

QString TListBox::line(int index) const
{
    const QListWidgetItem* entry = item(index);
    if (!entry)
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return entry->text();
}
