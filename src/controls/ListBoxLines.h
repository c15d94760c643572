// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <vector>

// The lines of a list box, each kept once: all their characters in one UTF-16 buffer and the end
// of each line in another, so a line costs 2 bytes a character and 8 bytes besides, with no
// object of its own.
class ListBoxLines : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ListBoxLines(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int count() const { return int(m_ends.size()); }
    qsizetype characters() const { return m_text.size(); }
    // For 0 <= index < count(); valid until the next append.
    QStringView line(int index) const;
    // Appends one line made of the first `size` characters of the parts, taken in order.
    void append(std::initializer_list<QStringView> parts, qsizetype size);

private:
    QString m_text;
    std::vector<qsizetype> m_ends; // where each line's characters end in m_text
};
