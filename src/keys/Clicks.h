// SPDX-License-Identifier: MIT
#pragma once

#include "Events.h"

#include <QAbstractButton>
#include <QPointer>

// While a button's click is handled, the window it was clicked in. The keys that act in that
// window were pressed for it, so a box that the click opens (a question, or the error box of what
// escaped the handler) takes none of them.
class ClickScope {
public:
    explicit ClickScope(const QWidget* button);
    ~ClickScope();
    ClickScope(const ClickScope&) = delete;
    ClickScope& operator=(const ClickScope&) = delete;

    // The window of the innermost click being handled; null outside any.
    static const QWidget* window();

    // Outside every click while it lives: a box that a click opened keeps it around its own
    // loop, since what a timer or a socket opens there was not opened by the click.
    class Outside {
    public:
        Outside();
        ~Outside();
        Outside(const Outside&) = delete;
        Outside& operator=(const Outside&) = delete;

    private:
        ClickScope* m_clicks;
    };

private:
    QPointer<const QWidget> m_window;
    ClickScope* m_outer;
};

// Binds a button's click to a handler, which gets the button as Sender.
inline void OnClick(QAbstractButton* button, TNotifyEvent handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, handler = std::move(handler)] {
                         const ClickScope scope(button);
                         Guard([&] { handler(button); });
                     });
}
