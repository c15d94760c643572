// SPDX-License-Identifier: MIT
// Asks Qt whether it can load the platform plugin that QT_QPA_PLATFORM names by the key given
// as the one argument ("wayland"): it looks where Qt's loader looks (the library paths) and
// reads each plugin's metadata as Qt does, so a plugin file's name, which Qt versions change,
// never decides. Prints the plugin's file and exits 0 where one loads, else exits 1.
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString key = QCoreApplication::arguments().value(1);
    const QString platformInterface =
        QStringLiteral("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface");
    const QStringList paths = QCoreApplication::libraryPaths();
    for (const QString& path : paths) {
        const QDir folder(path + QStringLiteral("/platforms"));
        const QStringList files = folder.entryList(QDir::Files);
        for (const QString& file : files) {
            QPluginLoader plugin(folder.filePath(file));
            const QJsonObject data = plugin.metaData();
            if (!data.value(QStringLiteral("IID")).toString().startsWith(platformInterface))
                continue;
            const QJsonArray keys = data.value(QStringLiteral("MetaData"))
                                        .toObject()
                                        .value(QStringLiteral("Keys"))
                                        .toArray();
            const bool named = std::any_of(keys.begin(), keys.end(), [&](const QJsonValue& k) {
                return k.toString().compare(key, Qt::CaseInsensitive) == 0;
            });
            if (named && plugin.load()) {
                std::printf("%s\n", qPrintable(plugin.fileName()));
                return 0;
            }
        }
    }
    return 1;
}
