// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>

// The lines themselves, private to the list box.
class ListBoxLines;

// A list of text lines that keeps the newest within a ceiling, as a terminal's scrollback does:
// the newest 10,000 lines and 4 Mi characters (8 MiB of text) at most. A line that would pass
// the ceiling makes the oldest lines go until it fits; adding a line never fails. A chat typed by
// people stays far below it (10,000 lines are hours of steady chatting, and a typed line holds a
// few dozen characters), while a peer that floods the listener cannot grow it past a few MiB. The
// view takes the lines only once it is first shown, so a list that is never shown costs nothing
// beyond its lines.
class TListBox : public QListView {
    Q_OBJECT

public:
    static constexpr int kCapacity = 10000;
    static constexpr qsizetype kCharacterCapacity = 4 * 1024 * 1024;

    explicit TListBox(QWidget* parent = nullptr);
    ~TListBox() override;

    // Appends the line up to its first zero character, the oldest lines giving way as the
    // ceiling asks. A line longer than the character ceiling on its own keeps its first
    // characters up to it, and is then the only line.
    void addLine(QStringView line) { addLine({line}); }
    // The same for the line the parts make in order.
    void addLine(std::initializer_list<QStringView> parts);
    // Raises EStringListError for an index outside the list.
    QString line(int index) const;
    int count() const;
    qsizetype characters() const;

    // The ceiling, in lines (at least one line is always kept) and in characters.
    int capacity() const { return m_capacity; }
    void setCapacity(int capacity) { m_capacity = capacity; }
    qsizetype characterCapacity() const { return m_characterCapacity; }
    void setCharacterCapacity(qsizetype characters) { m_characterCapacity = characters; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const std::unique_ptr<ListBoxLines> m_lines;
    int m_capacity = kCapacity;
    qsizetype m_characterCapacity = kCharacterCapacity;
};
