// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>

class QKeyEvent;

// The watch of held keys, one for the application, made by the application object. An X server
// repeats a held key as a release and a press of the same time, which Qt's xcb marks as a repeat
// only when the press has already arrived with the release; the watch tells the rest, and keeps a
// shortcut that does not repeat from acting on them, as Qt keeps it from acting on the repeats it
// marks.
class KeyRepeats : public QObject {
    Q_OBJECT

public:
    // Watches every key event of the application object while it lives.
    explicit KeyRepeats(QObject* parent = nullptr);
    ~KeyRepeats() override;

    // Whether a press repeats a key held down rather than pressing it anew; with no watch, only
    // what Qt marks is a repeat.
    static bool isRepeat(const QKeyEvent* press);
    // The key on the keyboard: its scan code, or Qt's key where the event has none.
    static quint32 keyOf(const QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool repeated(const QKeyEvent* press) const;

    // The time of each key's last release.
    QHash<quint32, quint64> m_released;
};

// Whether a press is one of the keys, with or without Shift or the keypad: a box takes "N" with
// Shift as well, and Qt's shortcuts take the keypad's digits as the digits.
bool isOneOf(const QKeyEvent* press, const QList<QKeySequence>& keys);
