// SPDX-License-Identifier: MIT
#pragma once

#include <QHostAddress>
#include <QListWidget>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// The chat's job as a program on stock Qt would do it, the peer the chat benches measure the
// game against: a QTcpServer; each connection's bytes read whole as they come, decoded from
// Windows-1250 by QStringDecoder and appended as one "address: text" item of a QListWidget, up
// to its first zero character; the oldest items go past the game's own ceiling (10,000 lines,
// 4 Mi characters). A read takes at most what the game's does (256 KiB): QTcpSocket's buffer is
// unbounded otherwise, and a loaded machine then gave one read past the ceiling, cut to its head.
class StockChat {
public:
    static constexpr int kLines = 10000;
    static constexpr qsizetype kCharacters = 4 * 1024 * 1024;
    static constexpr qint64 kReadBytes = 256 * 1024;

    explicit StockChat(QListWidget* list) : m_list(list)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    // On every IPv4 address, as the game listens; port 0 takes any free one. Returns the port
    // listened on, or 0.
    quint16 listen(quint16 port)
    {
        return m_server.listen(QHostAddress::AnyIPv4, port) ? m_server.serverPort() : 0;
    }
    int connections() const { return m_connections; }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            socket->setReadBufferSize(kReadBytes);
            auto decoder = std::make_shared<QStringDecoder>("windows-1250");
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, decoder] {
                const QString text = decoder->decode(socket->readAll());
                append(socket->peerAddress().toString() + QStringLiteral(": ") + text);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                --m_connections;
                socket->deleteLater();
            });
        }
    }

    void append(QString line)
    {
        if (const qsizetype zero = line.indexOf(QChar(0)); zero >= 0)
            line.truncate(zero);
        line.truncate(kCharacters);
        while (m_list->count() > 0 &&
               (m_list->count() >= kLines || m_characters + line.size() > kCharacters)) {
            const std::unique_ptr<QListWidgetItem> oldest(m_list->takeItem(0));
            m_characters -= oldest->text().size();
        }
        m_characters += line.size();
        m_list->addItem(line);
    }

    QListWidget* m_list;
    QTcpServer m_server;
    qsizetype m_characters = 0;
    int m_connections = 0;
};
