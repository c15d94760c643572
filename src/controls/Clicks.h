// SPDX-License-Identifier: MIT
#pragma once

#include "Events.h"

#include <QAbstractButton>

// Binds a button's click to a handler, which gets the button as Sender.
inline void OnClick(QAbstractButton* button, TNotifyEvent handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, handler = std::move(handler)] { Guard([&] { handler(button); }); });
}
