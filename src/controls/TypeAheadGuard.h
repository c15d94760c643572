// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <chrono>

class QKeyEvent;

class QWidget;

// Keeps keys meant for the window behind from answering a box that has just come up. A box
// takes no key press in its first half second and never an auto-repeated one, so a throw key
// held, repeated or pressed again as the box appears does nothing there; later presses answer
// as ever. Releases pass: a button acts on the release of a press it took. Watches the whole
// application while it lives, since keys go to the box's focused button, not to the box, and a
// held key's releases to whichever window was active.
class TypeAheadGuard : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSettleTime{500};

    explicit TypeAheadGuard(QWidget* box, std::chrono::milliseconds settle = kSettleTime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool repeated(const QKeyEvent* press) const;

    QWidget* m_box;
    std::chrono::milliseconds m_settle;
    QElapsedTimer m_shown; // from the box's showing
    // The time of each key's last release. An X server repeats a held key as a release and a
    // press of the same time, which Qt marks as a repeat only when both have already arrived.
    QHash<quint32, quint64> m_released;
};
