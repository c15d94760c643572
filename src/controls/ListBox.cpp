// SPDX-License-Identifier: MIT
#include "ListBox.h"

#include "Exceptions.h"
#include "private/ListBoxLines.h"

#include <algorithm>

TListBox::TListBox(QWidget* parent) : QListView(parent), m_lines(std::make_unique<ListBoxLines>())
{
    // Every line is one text line of the same height, so a shown list lays out without measuring
    // each of them.
    setUniformItemSizes(true);
}

TListBox::~TListBox()
{
    // The view lets go of the lines before they go.
    if (model() == m_lines.get())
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
    stored = std::min(stored, std::max<qsizetype>(m_characterCapacity, 0));

    QString line;
    line.reserve(stored);
    qsizetype left = stored;
    for (QStringView part : parts) {
        const qsizetype taken = std::min(left, part.size());
        line.append(part.first(taken));
        left -= taken;
    }

    // The oldest lines go until the new one fits.
    int oldest = 0;
    qsizetype characters = m_lines->characters();
    while (oldest < count() &&
           (count() - oldest >= m_capacity || characters + stored > m_characterCapacity))
        characters -= m_lines->line(oldest++).size();
    m_lines->removeOldest(oldest);
    m_lines->append(std::move(line));
}

int TListBox::count() const
{
    return m_lines->count();
}

qsizetype TListBox::characters() const
{
    return m_lines->characters();
}

QString TListBox::line(int index) const
{
    if (index < 0 || index >= count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_lines->line(index);
}

void TListBox::showEvent(QShowEvent* event)
{
    if (model() != m_lines.get())
        setModel(m_lines.get());
    QListView::showEvent(event);
}
