// SPDX-License-Identifier: MIT
#include "ListBoxLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

// Past its small-pages size a buffer moves into 2 MiB pages. On a virtual machine the first touch
// of each 4 KiB page can cost far more than writing it (about 11 us a page on the build machine,
// against well under 1 ms for a whole 2 MiB page), so a list that floods in would spend most of
// its time in page faults. Below it, small pages hold a small list tightly: the last 2 MiB page
// may hold up to 2 MiB more than the lines.
constexpr size_t kHugePageBytes = 2 * 1024 * 1024;

// A fresh mapping of `bytes` (a multiple of 2 MiB) that starts on a 2 MiB boundary, so that
// every page of it can be a large one; nullptr when there is no room.
void* mapForHugePages(size_t bytes)
{
    const size_t reserved = bytes + kHugePageBytes;
    void* mapped = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                          -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePageBytes - 1) & ~uintptr_t(kHugePageBytes - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const size_t tail = start + reserved - (aligned + bytes);
    if (tail > 0)
        ::munmap(reinterpret_cast<char*>(aligned + bytes), tail);
    // Only a hint: where it is refused, small pages remain.
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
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
    // copied (but once, into large pages), and room not yet written costs address space only.
    // Doubling keeps appends amortised constant.
    constexpr qsizetype kStep = 64 * 1024;
    size_t bytes = size_t(std::max({needed, 2 * m_capacity, qsizetype(1)})) * sizeof(T);
    bytes = (bytes + kStep - 1) / kStep * kStep;
    const size_t oldBytes = size_t(m_capacity) * sizeof(T);
    void* grown = MAP_FAILED;
    if (bytes <= m_smallPagesBytes) {
        grown = m_data ? ::mremap(m_data, oldBytes, bytes, MREMAP_MAYMOVE)
                       : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    } else {
        bytes = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        if (oldBytes > m_smallPagesBytes) {
            // Already in large pages; the mapping keeps its advice where it moves.
            grown = ::mremap(m_data, oldBytes, bytes, MREMAP_MAYMOVE);
        } else if (void* fresh = mapForHugePages(bytes)) {
            if (m_size > 0)
                std::memcpy(fresh, m_data, size_t(m_size) * sizeof(T));
            if (m_data)
                ::munmap(m_data, oldBytes);
            grown = fresh;
            m_populatedBytes = 0;
        }
    }
    if (grown == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<T*>(grown);
    m_capacity = qsizetype(bytes / sizeof(T));
    populateAhead(reinterpret_cast<char*>(m_data), m_populatedBytes, size_t(needed) * sizeof(T),
                  bytes);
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
