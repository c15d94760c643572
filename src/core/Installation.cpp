// SPDX-License-Identifier: MIT
#include "Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

QString& dataFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void setDataFolder(const QString& folder)
{
    dataFolder() = folder;
}

QString dataFilePath(const QString& fileName)
{
    if (dataFolder().isEmpty() || fileName.contains(u'/'))
        return fileName;
    // Missing there too, the open fails and the error names the file as the game does.
    return QDir(dataFolder()).filePath(fileName);
}

bool installToolkitTranslation(const QLocale& locale)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
