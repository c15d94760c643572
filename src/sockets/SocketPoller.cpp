// SPDX-License-Identifier: MIT
#include "SocketPoller.h"

#include "SocketCalls.h"

#include <QCoreApplication>
#include <QPointer>

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Events taken per turn of the loop: the rest come on the next turn, so a burst of busy
// connections cannot hold timers and repaints back. Level-triggered epoll hands out its ready
// list round-robin, so every connection gets its turn.
constexpr int kMaxEventsPerWake = 64;

QPointer<SocketPoller>& current()
{
    static QPointer<SocketPoller> poller;
    return poller;
}

std::uint64_t eventData(int fd, std::uint32_t generation)
{
    return std::uint64_t(generation) << 32 | std::uint32_t(fd);
}

} // namespace

SocketPoller& SocketPoller::instance()
{
    QPointer<SocketPoller>& poller = current();
    if (!poller) {
        SocketCalls::raiseDescriptorLimit();
        poller = new SocketPoller;
    }
    return *poller;
}

SocketPoller* SocketPoller::existing()
{
    return current().data();
}

SocketPoller::SocketPoller()
    : QObject(QCoreApplication::instance()), m_epoll(::epoll_create1(EPOLL_CLOEXEC)),
      m_notifier(m_epoll, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &SocketPoller::dispatch);
}

SocketPoller::~SocketPoller()
{
    m_notifier.setEnabled(false);
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool SocketPoller::watch(int fd, Watcher* watcher, bool read, bool write)
{
    if (fd < 0)
        return false;
    if (size_t(fd) >= m_entries.size())
        m_entries.resize(size_t(fd) + 1);
    Entry& entry = m_entries[size_t(fd)];
    entry.watcher = watcher;
    const std::uint32_t events = (read ? EPOLLIN : 0u) | (write ? EPOLLOUT : 0u);
    if (events == entry.events)
        return true;
    epoll_event change{};
    change.events = events;
    change.data.u64 = eventData(fd, entry.generation);
    const int operation = events == 0         ? EPOLL_CTL_DEL
                          : entry.events == 0 ? EPOLL_CTL_ADD
                                              : EPOLL_CTL_MOD;
    if (::epoll_ctl(m_epoll, operation, fd, &change) < 0 && operation != EPOLL_CTL_DEL)
        return false;
    entry.events = events;
    return true;
}

void SocketPoller::forget(int fd)
{
    if (fd < 0 || size_t(fd) >= m_entries.size())
        return;
    Entry& entry = m_entries[size_t(fd)];
    if (entry.events != 0)
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    entry.watcher = nullptr;
    entry.events = 0;
    ++entry.generation;
}

void SocketPoller::dispatch()
{
    epoll_event ready[kMaxEventsPerWake];
    int count;
    do
        count = ::epoll_wait(m_epoll, ready, kMaxEventsPerWake, 0);
    while (count < 0 && errno == EINTR);

    for (int i = 0; i < count; ++i) {
        // A handler may close, reopen or delete any socket, so each event is checked against
        // the registration as it stands now, never as it stood when the batch was taken.
        const int fd = int(std::uint32_t(ready[i].data.u64));
        const auto generation = std::uint32_t(ready[i].data.u64 >> 32);
        if (size_t(fd) >= m_entries.size())
            continue;
        const Entry& entry = m_entries[size_t(fd)];
        if (!entry.watcher || entry.generation != generation)
            continue;
        const std::uint32_t happened = ready[i].events;
        const bool readable =
            (entry.events & EPOLLIN) && (happened & (EPOLLIN | EPOLLHUP | EPOLLERR));
        const bool writable =
            (entry.events & EPOLLOUT) && (happened & (EPOLLOUT | EPOLLHUP | EPOLLERR));
        if (readable || writable)
            entry.watcher->socketReady(readable, writable);
    }
}
