// SPDX-License-Identifier: MIT
#include "ListBoxLines.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

// A list that grows large is written once, page by page; in 2 MiB pages it takes a few hundred
// faults instead of a fault every 4 KiB. Only a hint: where it is refused, small pages remain.
// The whole mapping takes it, so that it stays one mapping that can be remapped; a small list
// keeps small pages, which hold it more tightly.
void adviseHugePages(void* data, size_t bytes)
{
    constexpr size_t kLarge = 16 * 1024 * 1024;
    if (bytes >= kLarge)
        ::madvise(data, bytes, MADV_HUGEPAGE);
}

// Pages are taken a bounded step ahead of what is written, in one call for the whole step: one
// entry into the kernel instead of a fault for every page (costly on virtual machines), and no
// single step long enough to hold the loop up. Only a hint, as a fault does the same.
constexpr size_t kPopulateAheadBytes = 256 * 1024;

void populateAhead(char* data, size_t& populated, size_t needed, size_t mapped)
{
    if (needed <= populated)
        return;
    constexpr size_t kPage = 4096;
    const size_t ahead = std::max(needed, populated + kPopulateAheadBytes);
    const size_t upTo = std::min(mapped, (ahead + kPage - 1) / kPage * kPage);
    ::madvise(data + populated, upTo - populated, MADV_POPULATE_WRITE);
    populated = upTo;
}

} // namespace

template <class T> ListBoxLines::Buffer<T>::~Buffer()
{
    if (m_data)
        ::munmap(m_data, size_t(m_capacity) * sizeof(T));
}

template <class T> void ListBoxLines::Buffer<T>::reserveMore(qsizetype extra)
{
    const qsizetype needed = m_size + extra;
    if (needed <= m_capacity) {
        populateAhead(reinterpret_cast<char*>(m_data), m_populatedBytes,
                      size_t(needed) * sizeof(T), size_t(m_capacity) * sizeof(T));
        return;
    }
    // Pages of their own, grown by remapping: what is written stays where it is in memory, never
    // copied, and room not yet written costs address space only. Doubling keeps appends
    // amortised constant.
    constexpr qsizetype kStep = 64 * 1024;
    qsizetype bytes = std::max({needed, 2 * m_capacity, qsizetype(1)}) * qsizetype(sizeof(T));
    bytes = (bytes + kStep - 1) / kStep * kStep;
    void* grown = m_data ? ::mremap(m_data, size_t(m_capacity) * sizeof(T), size_t(bytes),
                                    MREMAP_MAYMOVE)
                         : ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<T*>(grown);
    m_capacity = bytes / qsizetype(sizeof(T));
    adviseHugePages(m_data, size_t(bytes));
    populateAhead(reinterpret_cast<char*>(m_data), m_populatedBytes, size_t(needed) * sizeof(T),
                  size_t(bytes));
}

ListBoxLines::ListBoxLines(QObject* parent) : QAbstractListModel(parent) {}

ListBoxLines::~ListBoxLines() = default;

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
    const qsizetype begin = index == 0 ? 0 : m_ends.data()[index - 1];
    return QStringView(m_text.data() + begin, m_ends.data()[index] - begin);
}

void ListBoxLines::append(std::initializer_list<QStringView> parts, qsizetype size)
{
    // Room in both buffers first, so that a failed allocation adds no line.
    m_text.reserveMore(size);
    m_ends.reserveMore(1);
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    char16_t* out = m_text.grow(size);
    qsizetype left = size;
    for (QStringView part : parts) {
        const qsizetype taken = std::min(left, part.size());
        if (taken > 0)
            std::memcpy(out, part.utf16(), size_t(taken) * sizeof(char16_t));
        out += taken;
        left -= taken;
    }
    *m_ends.grow(1) = m_text.size();
    endInsertRows();
}
