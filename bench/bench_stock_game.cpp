// SPDX-License-Identifier: MIT
// The game's start-up job on stock Qt, the peer the start-up and chat program benches measure
// the game against: the same window icon, Qt's own translation and the same font faces; the
// three windows built from their own form descriptions on stock widgets, in the game's order,
// the start menu shown and the other two hidden; and a QTcpServer on port 4444 whose chat goes
// into the network window's list as the game's does (StockChat.h).
#include "StockChat.h"
#include "ui_StockUnit1.h"
#include "ui_StockUnit2.h"
#include "ui_StockUnit3.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("tralikon"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tralikon/icons/32x32/tralikon.png")));
    QTranslator translator;
    if (translator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    for (const char* original : {"MS Sans Serif", "Arial"})
        QFont::insertSubstitution(QLatin1String(original), QStringLiteral("Liberation Sans"));

    QWidget menu;
    Ui::StockForm2 menuForm;
    menuForm.setupUi(&menu);
    QWidget singlePlayer;
    Ui::StockForm1 singlePlayerForm;
    singlePlayerForm.setupUi(&singlePlayer);
    QWidget network;
    Ui::StockForm3 networkForm;
    networkForm.setupUi(&network);
    StockChat chat(networkForm.ListBox1);
    if (chat.listen(4444) == 0) {
        std::fprintf(stderr, "cannot listen on port 4444\n");
        return 1;
    }

    menu.show();
    return QApplication::exec();
}
