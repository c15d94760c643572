// SPDX-License-Identifier: MIT
// A second start-up baseline: the minimal window with one push button that shows text, so it
// pays what any window with text pays before its first paint (fontconfig's set-up, one face
// matched and loaded, the text shaped), which the minimal window never does.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(400, 264);
    QPushButton button(QStringLiteral("SinglePlayer"), &window);
    button.setGeometry(16, 120, 153, 89);
    window.show();
    return application.exec();
}
