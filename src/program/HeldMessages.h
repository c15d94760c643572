// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// Qt reports a display it cannot reach with warnings and then a fatal error, which aborts. While
// one of these lives (around the construction of the application object), Qt's messages are
// held back: passOn() sends them on as they came; on the fatal error one plain line says what
// Qt could not reach, and the program ends with exit code 1. Until Qt has a display it has not
// taken its widget options (-style ...) out of the command line, so the rest of the command line
// is not judged there.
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
    [[noreturn]] void noDisplay(const QString& fatal) const;

    // Qt's handler is a plain function: it finds the holder here.
    static HeldMessages* s_holder;
    QString m_program;
    QtMessageHandler m_passOn = nullptr;
    std::vector<Message> m_held;
};
