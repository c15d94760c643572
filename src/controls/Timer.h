// SPDX-License-Identifier: MIT
#pragma once

#include "Events.h"

#include <QObject>

class QTimer;

// A periodic timer whose ticks reach OnTimer on the GUI thread. It is on from construction with
// a period of 1000 ms, so a window that switches it off in its constructor never sees a tick.
class TTimer : public QObject {
    Q_OBJECT

public:
    explicit TTimer(QObject* owner = nullptr);

    bool isEnabled() const { return m_enabled; }
    // Switching on starts a fresh period only if the timer was off, so a pending tick keeps its
    // time; switching off cancels the pending tick. Raises EOutOfResources, and stays off, when
    // there is no timer to give: the system has none, or the interval is negative.
    void setEnabled(bool enabled);

    int interval() const { return m_interval; }
    // A new interval restarts the period of a running timer (and raises as switching on does).
    void setInterval(int ms);

    // Runs one tick now, as the event loop would, so tests need not sleep through a period. It
    // leaves the pending tick where it is, and does nothing while the timer is off.
    void tick();

    TNotifyEvent OnTimer;

private:
    void start();

    // Named "tick" so that tests can read the pending tick's remaining time.
    QTimer* m_timer;
    int m_interval = 1000;
    bool m_enabled = false;
};
