// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <optional>

// What the socket layer's epoll descriptor holds, read back from the kernel: the events each
// watched descriptor asks for (/proc/self/fdinfo lists them) and whether anything is ready, which
// is whether the event loop's notifier on it fires. Nothing of the layer is asked.
class EpollView {
public:
    // The epoll descriptor that watches `fd` now; not valid() when none does.
    static EpollView watching(int fd)
    {
        const QStringList names =
            QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files);
        for (const QString& name : names) {
            const QByteArray link = "/proc/self/fd/" + name.toLatin1();
            char target[64] = {};
            if (::readlink(link.constData(), target, sizeof target - 1) < 0 ||
                qstrcmp(target, "anon_inode:[eventpoll]") != 0)
                continue;
            const EpollView view(name.toInt());
            if (view.interest(fd))
                return view;
        }
        return EpollView(-1);
    }

    bool valid() const { return m_fd >= 0; }

    // The events registered for `fd` (EPOLLIN, EPOLLOUT), without the hang-up and error that the
    // kernel adds to every registration; none when it is not registered at all.
    std::optional<quint32> interest(int fd) const
    {
        if (!valid())
            return std::nullopt;
        QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(m_fd));
        if (!info.open(QIODevice::ReadOnly))
            return std::nullopt;
        // A watched descriptor's line: "tfd:        7 events:       19 data: ...".
        for (const QByteArray& line : info.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() >= 4 && words[0] == "tfd:" && words[1].toInt() == fd &&
                words[2] == "events:")
                return words[3].toUInt(nullptr, 16) & ~quint32(EPOLLERR | EPOLLHUP);
        }
        return std::nullopt;
    }

    // Something registered is ready now: the loop would wake for it.
    bool ready() const
    {
        pollfd entry{m_fd, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1;
    }

private:
    explicit EpollView(int fd) : m_fd(fd) {}

    int m_fd;
};
