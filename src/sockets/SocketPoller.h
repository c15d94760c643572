// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <cstdint>
#include <vector>

// Readiness of every socket of the layer from one epoll descriptor under one QSocketNotifier,
// so that a turn of the event loop costs by activity, not by the number of connections: the
// loop itself polls only the epoll descriptor. Level-triggered, as a QSocketNotifier is: what a
// handler leaves unread is reported again on the next turn.
// The application's one poller is made by instance() alone, as a child of the application
// object: it outlives every socket and goes with the application object.
class SocketPoller : public QObject { // clazy:exclude=ctor-missing-parent-argument
    Q_OBJECT

public:
    // Told that its descriptor is ready; runs on the GUI thread from the event loop.
    class Watcher {
    public:
        virtual void socketReady(bool readable, bool writable) = 0;

    protected:
        Watcher() = default;
        Q_DISABLE_COPY_MOVE(Watcher)
        ~Watcher() = default;
    };

    // The poller of the application, made with the first socket and living as long as the
    // application object. Making it starts the layer: see SocketCalls::raiseDescriptorLimit.
    static SocketPoller& instance();
    // The poller if there is one (none once the application object has gone).
    static SocketPoller* existing();

    ~SocketPoller() override;

    // What the watcher of `fd` wants to hear about. Errors and hang-ups come whether asked for
    // or not, so a descriptor with no interest is not registered with the kernel at all. False
    // (errno set) when the kernel would not take it.
    bool watch(int fd, Watcher* watcher, bool read, bool write);
    // Before the descriptor is closed: a watched number that is reused must never reach the old
    // watcher, not even from events already taken from the kernel.
    void forget(int fd);

private:
    SocketPoller();
    void dispatch();

    struct Entry {
        Watcher* watcher = nullptr;
        std::uint32_t events = 0;     // registered with the kernel; 0 when not registered
        std::uint32_t generation = 0; // advances with every forget
    };

    int m_epoll = -1;
    std::vector<Entry> m_entries; // by descriptor
    QSocketNotifier m_notifier;
};
