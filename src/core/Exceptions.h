// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

// The one exception type that handlers raise and the event guard shows in the error box. The
// exceptions are copied as any exception is, when thrown and kept, and caught by reference.
class Exception : public std::exception { // clazy:exclude=copyable-polymorphic
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8())
    {
    }

    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// Ends a handler without any box.
class EAbort : public Exception { // clazy:exclude=copyable-polymorphic
public:
    EAbort() : Exception(QString()) {}
};

class EConvertError : public Exception { // clazy:exclude=copyable-polymorphic
    using Exception::Exception;
};

class EFOpenError : public Exception { // clazy:exclude=copyable-polymorphic
    using Exception::Exception;
};

class EInvalidGraphic : public Exception { // clazy:exclude=copyable-polymorphic
    using Exception::Exception;
};

class EOutOfResources : public Exception { // clazy:exclude=copyable-polymorphic
    using Exception::Exception;
};

class EStringListError : public Exception { // clazy:exclude=copyable-polymorphic
    using Exception::Exception;
};

class ESocketError : public Exception { // clazy:exclude=copyable-polymorphic
    using Exception::Exception;
};
