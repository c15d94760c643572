// SPDX-License-Identifier: MIT
// The start-up baseline: the least a Qt Widgets program does to map one window of the start
// menu's size.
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
