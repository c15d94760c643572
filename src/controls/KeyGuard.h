// SPDX-License-Identifier: MIT
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QKeyEvent;
class QWidget;

// Starts watching key releases across the application, once. An X server repeats a held key as a
// release and a press of the same time, which Qt's xcb marks as a repeat only when the press has
// already arrived with the release; the watch tells the rest, and keeps a shortcut that does not
// repeat from acting on them, as Qt keeps it from acting on the repeats it marks.
void watchKeyRepeats();

// Whether a press repeats a key held down rather than pressing it anew.
bool isRepeatedPress(const QKeyEvent* press);

// The keys of a window's shortcuts: the keys that act in that window.
QList<QKeySequence> shortcutKeys(const QWidget* window);

// Keeps a box from taking a key that was not pressed for it: the repeat of a key held since before
// the box came, and any press of the keys held back (those of the window whose click opened it).
// Every other press reaches the box at once. Releases pass: a button acts only on the release of a
// press it took. Watches the whole application while it lives, since keys go to the box's focused
// button, not to the box.
class KeyGuard : public QObject {
    Q_OBJECT

public:
    KeyGuard(QWidget* box, QList<QKeySequence> heldBack);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_box;
    QList<QKeySequence> m_heldBack;
};
