// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A working directory holding the computer's three pictures, as the game expects to find them.
class PictureDir {
public:
    PictureDir() : m_previous(QDir::currentPath())
    {
        for (const char* name : {"Kamien.bmp", "Papier.bmp", "Nozyce.bmp"})
            restore(QLatin1String(name));
        QDir::setCurrent(m_dir.path());
    }

    // Puts the shipped picture back under its name.
    void restore(const QString& name)
    {
        QFile::remove(m_dir.filePath(name));
        QFile::copy(qEnvironmentVariable("TRALIKON_PICTURES_DIR") + u'/' + name,
                    m_dir.filePath(name));
    }
    ~PictureDir() { QDir::setCurrent(m_previous); }

    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};
