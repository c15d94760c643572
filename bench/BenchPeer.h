// SPDX-License-Identifier: MIT
#pragma once

#include "Loopback.h"

#include <QByteArray>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <semaphore>
#include <thread>

// Sends all of the bytes in writes of `piece` bytes with blocking sends; false on an error.
inline bool sendInPieces(int fd, const QByteArray& payload, qsizetype piece)
{
    for (qsizetype sent = 0; sent < payload.size();) {
        const ssize_t n = ::send(fd, payload.constData() + sent,
                                 size_t(std::min(piece, payload.size() - sent)), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// The far end of one run: connects from a thread of its own, waits for the go, writes the
// payload in 4 KiB pieces with blocking sends, and closes.
class BenchPeer {
public:
    static constexpr qsizetype kWriteBytes = 4 * 1024;

    BenchPeer(quint16 port, const QByteArray& payload)
        : m_thread([this, port, &payload] { run(port, payload); })
    {
    }
    ~BenchPeer()
    {
        m_go.release(); // a run that failed early must not leave the thread waiting
        m_thread.join();
    }
    BenchPeer(const BenchPeer&) = delete;
    BenchPeer& operator=(const BenchPeer&) = delete;

    void go() { m_go.release(); }

private:
    void run(quint16 port, const QByteArray& payload)
    {
        const int fd = blockingConnectToLoopback(port);
        if (fd < 0) {
            std::perror("peer: connect");
            return;
        }
        m_go.acquire();
        sendInPieces(fd, payload, kWriteBytes);
        ::close(fd);
    }

    std::counting_semaphore<2> m_go{0};
    std::thread m_thread; // last: it starts once the semaphore is built
};
