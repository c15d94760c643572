// SPDX-License-Identifier: MIT
#pragma once

#include "ListBoxLines.h"

#include <QListView>
#include <QString>
#include <QStringView>

#include <initializer_list>

// A list of text lines that only grows, up to a stated capacity: 100,000 lines or 64 Mi
// characters (128 MiB of text) in all, whichever comes first. The lines live in a compact model;
// the view takes it only once it is first shown, so a list that is never shown costs nothing
// beyond its lines.
class TListBox : public QListView {
    Q_OBJECT

public:
    static constexpr int kCapacity = 100000;
    static constexpr qsizetype kCharacterCapacity = 64 * 1024 * 1024;

    explicit TListBox(QWidget* parent = nullptr);
    ~TListBox() override;

    // Appends the line up to its first zero character. Raises EStringListError, adding nothing,
    // when the line does not fit in what is left of the capacity.
    void addLine(QStringView line) { addLine({line}); }
    // The same for the line the parts make in order, without building it first.
    void addLine(std::initializer_list<QStringView> parts);
    // Raises EStringListError for an index outside the list.
    QString line(int index) const;
    int count() const { return m_lines.count(); }

    int capacity() const { return m_capacity; }
    void setCapacity(int capacity) { m_capacity = capacity; }
    qsizetype characterCapacity() const { return m_characterCapacity; }
    void setCharacterCapacity(qsizetype characters) { m_characterCapacity = characters; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ListBoxLines m_lines;
    int m_capacity = kCapacity;
    qsizetype m_characterCapacity = kCharacterCapacity;
};
