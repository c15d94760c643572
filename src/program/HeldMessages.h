// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// Qt reports a display it cannot reach with warnings and then a fatal error, which aborts. While
// one of these lives (around the construction of the application object), Qt's messages are
// held back: passOn() sends them on as they came. On a fatal error the program ends with exit
// code 1: where the platform could not reach its display, one plain line says so with the
// platform's own reason; any other failure is told in Qt's words, the held messages and then the
// error. Until Qt has a display it has not taken its widget options (-style ...) out of the
// command line, so the rest of the command line is not judged there.
class HeldMessages {
public:
    explicit HeldMessages(QString program);
    ~HeldMessages();
    Q_DISABLE_COPY_MOVE(HeldMessages)

    void passOn();

private:
    struct Message {
        QtMsgType type;
        QByteArray file, function, category;
        int line;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text);
    std::optional<QString> unreachedDisplay() const;
    [[noreturn]] void failed(const QString& fatal);

    // Qt's handler is a plain function: it finds the holder here.
    static HeldMessages* s_holder;
    QString m_program;
    QtMessageHandler m_passOn = nullptr;
    std::vector<Message> m_held;
};
