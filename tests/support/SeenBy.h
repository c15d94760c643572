// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

// Sees every event of one object before the object does, and lets it through.
class SeenBy : public QObject {
public:
    SeenBy(QObject* watched, std::function<void(QEvent*)> seen) : m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_seen(event);
        return false;
    }

private:
    std::function<void(QEvent*)> m_seen;
};
