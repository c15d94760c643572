// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <utility>

// Where an exception that escaped a handler goes. The application object installs its error
// handling here while it lives; without it the exception is dropped.
void setEscapedExceptionHook(std::function<void(const std::exception_ptr&)> hook);
void handleEscapedException(const std::exception_ptr& error) noexcept;

// Every event reaches its handler through here: an exception must never unwind through Qt's
// event delivery, so what escapes the handler goes to the application's error handling.
template <class Handler> void Guard(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        handleEscapedException(std::current_exception());
    }
}

using TNotifyEvent = std::function<void(QObject* Sender)>;

// A window's handler as an event, so a binding reads like the form's event list:
//     ClientSocket1->OnError = Handler(this, &TForm3::ClientSocket1Error);
// Whoever raises the event calls it through Guard.
template <class Form, class... Args> auto Handler(Form* form, void (Form::*method)(Args...))
{
    return [form, method](Args... args) { (form->*method)(std::forward<Args>(args)...); };
}
