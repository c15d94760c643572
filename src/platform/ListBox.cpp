// SPDX-License-Identifier: MIT
#include "ListBox.h"

#include "Exceptions.h"

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {}

void TListBox::addLine(const QString& line)
{
    // A peer may send without end; the list stops at its capacity rather than at exhausted
    // memory.
    if (count() >= m_capacity)
        throw EStringListError(QStringLiteral("Unable to insert a line"));
    // Lines are kept as zero-terminated text, so a piece from the wire ends at its first zero.
    const qsizetype end = line.indexOf(QChar(u'\0'));
    addItem(end < 0 ? line : line.left(end));
}

QString TListBox::line(int index) const
{
    const QListWidgetItem* entry = item(index);
    if (!entry)
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return entry->text();
}
