// SPDX-License-Identifier: MIT
// A detail row of the start-up bench: the least a Qt Widgets program does to map one window of
// the start menu's size, with no text to lay out.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(400, 264);
    window.show();
    return application.exec();
}
