// SPDX-License-Identifier: MIT
#include "ListBox.h"

#include "Exceptions.h"

TListBox::TListBox(QWidget* parent) : QListView(parent)
{
    // Every line is one text line of the same height, so a shown list lays out without measuring
    // each of them.
    setUniformItemSizes(true);
}

TListBox::~TListBox()
{
    // The view lets go of the lines before they go.
    if (model() == &m_lines)
        setModel(nullptr);
}

void TListBox::addLine(std::initializer_list<QStringView> parts)
{
    // Lines are kept as zero-terminated text, so a piece from the wire ends at its first zero.
    qsizetype stored = 0;
    for (QStringView part : parts) {
        const qsizetype zero = part.indexOf(QChar(u'\0'));
        if (zero >= 0) {
            stored += zero;
            break;
        }
        stored += part.size();
    }
    // A peer may send without end; the list stops at its capacity rather than at exhausted
    // memory.
    if (count() >= m_capacity || stored > m_characterCapacity - m_lines.characters())
        throw EStringListError(QStringLiteral("Unable to insert a line"));
    m_lines.append(parts, stored);
}

QString TListBox::line(int index) const
{
    if (index < 0 || index >= count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_lines.line(index).toString();
}

void TListBox::showEvent(QShowEvent* event)
{
    if (model() != &m_lines)
        setModel(&m_lines);
    QListView::showEvent(event);
}
