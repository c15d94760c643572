// SPDX-License-Identifier: MIT
#include "Timer.h"

#include "Exceptions.h"

#include <QTimer>

TTimer::TTimer(QObject* owner) : QObject(owner), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tick"));
    // The window's pauses are stated in milliseconds; a coarse timer may be 5 % off.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TTimer::tick);
    setEnabled(true);
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    if (enabled) {
        start();
    } else {
        m_timer->stop();
        m_enabled = false;
    }
}

void TTimer::setInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    if (m_enabled)
        start();
}

void TTimer::start()
{
    m_enabled = false;
    // A negative period is no timer the layer can give: it says so itself, as Qt's own answer
    // changed (6.11 runs such a timer every millisecond, 6.4 to 6.10 refuse it).
    if (m_interval >= 0)
        m_timer->start(m_interval);
    // QObject::startTimer hands out 0 when it has no timer to give, yet QTimer then still
    // reports itself active: only the id tells.
    if (m_interval < 0 || m_timer->timerId() <= 0) {
        m_timer->stop();
        throw EOutOfResources(QStringLiteral("Not enough timers available"));
    }
    m_enabled = true;
}

void TTimer::tick()
{
    if (!m_enabled)
        return;
    Guard([this] {
        if (OnTimer)
            OnTimer(this);
    });
}
