// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The lines of a list box, oldest first, each its own QString; the list box decides which go.
// Qt 6's QList drops lines from its front without moving the rest.
class ListBoxLines : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ListBoxLines(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int count() const { return int(m_lines.size()); }
    // The characters of all lines together.
    qsizetype characters() const { return m_characters; }
    // For 0 <= index < count().
    const QString& line(int index) const { return m_lines.at(index); }
    void append(QString line);
    // Drops the `count` oldest lines, 0 <= count <= count().
    void removeOldest(int count);

private:
    QList<QString> m_lines;
    qsizetype m_characters = 0;
};
