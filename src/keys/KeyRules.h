// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QSet>

class QKeyEvent;
class QWidget;

// The keys the game refuses, in one place: the repeats of a held key that a shortcut which does
// not repeat would take, and the keys a box refuses (BoxKeys, below).
//
// The application object makes the one watch of held keys (asserted). An X server repeats a held
// key as a release and a press of the same time, which Qt's xcb marks as a repeat only when the
// press has already arrived with the release; the watch tells the rest, and keeps a shortcut that
// does not repeat from acting on them, as Qt keeps it from acting on the repeats it marks.
class KeyRules : public QObject {
    Q_OBJECT

public:
    // Watches every key event of the application object while it lives.
    explicit KeyRules(QObject* parent = nullptr);
    ~KeyRules() override;

    // The watch, or null while none lives.
    static KeyRules* instance();

    // Whether a press repeats a key held down rather than pressing it anew; with no watch, only
    // what Qt marks is a repeat.
    static bool isRepeat(const QKeyEvent* press);
    // The key on the keyboard: its scan code, or Qt's key where the event has none.
    static quint32 keyOf(const QKeyEvent* event);
    // Whether a press is one of the keys, with or without Shift or the keypad: a box takes "N"
    // with Shift as well, and Qt's shortcuts take the keypad's digits as the digits.
    static bool isOneOf(const QKeyEvent* press, const QList<QKeySequence>& keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool repeated(const QKeyEvent* press) const;

    // The time of each key's last release.
    QHash<quint32, quint64> m_released;
};

// The keys a box refuses while it is open. A box opened from a click refuses the keys that act in
// the window clicked (the "N" of scissors, pressed again at the pace of play, would take the
// "Nie" of the verdict), and every box refuses the repeats of a key held since before it came.
class BoxKeys {
public:
    // For a box opened now, from a click in `clicked` (null outside any click).
    explicit BoxKeys(const QWidget* clicked);

    // Whether the box refuses the press; it notes the keys pressed anew.
    bool refuses(const QKeyEvent* press);

private:
    QList<QKeySequence> m_heldBack;
    // The keys pressed anew since the box came: their repeats are the box's.
    QSet<quint32> m_pressedHere;
};
