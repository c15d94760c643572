// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <chrono>

class QWidget;

// Keeps keys meant for the window behind from answering a box that has just come up. A box
// takes no key press in its first half second and never an auto-repeated one, so a throw key
// held, repeated or pressed again as the box appears does nothing there; later presses answer
// as ever. Releases pass: a button acts on the release of a press it took. Watches the whole
// application while it lives, since keys go to the box's focused button, not to the box.
class TypeAheadGuard : public QObject {
public:
    static constexpr std::chrono::milliseconds kSettleTime{500};

    explicit TypeAheadGuard(QWidget* box, std::chrono::milliseconds settle = kSettleTime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_box;
    std::chrono::milliseconds m_settle;
    QElapsedTimer m_shown; // from the box's showing
};
