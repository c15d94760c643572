// SPDX-License-Identifier: MIT
// The limit of the start-up bench: the start menu alone, built from its own form description on
// stock Qt widgets (its label and two push buttons), with the same two faces the game maps its
// fonts to, and no hidden windows or listener.
#include "ui_Unit2.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    for (const char* original : {"MS Sans Serif", "Arial"})
        QFont::insertSubstitution(QLatin1String(original), QStringLiteral("Liberation Sans"));
    QWidget window;
    Ui::TForm2 form;
    form.setupUi(&window);
    window.show();
    return application.exec();
}
