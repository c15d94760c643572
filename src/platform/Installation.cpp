// SPDX-License-Identifier: MIT
#include "Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

QString& dataFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void SetDataFolder(const QString& folder)
{
    dataFolder() = folder;
}

QString DataFolder()
{
    return dataFolder();
}

QString DataFilePath(const QString& fileName)
{
    // The working directory comes first: a player swaps pictures by putting their own there.
    return QFileInfo::exists(fileName) ? fileName : DataFilePathWhenMissing(fileName);
}

QString DataFilePathWhenMissing(const QString& fileName)
{
    if (dataFolder().isEmpty() || fileName.contains(u'/'))
        return fileName;
    // Missing there too, the open fails and the error names the file as the game does.
    return QDir(dataFolder()).filePath(fileName);
}

bool InstallToolkitTranslation(const QLocale& locale)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
