// SPDX-License-Identifier: MIT
// One copy of the network window with its controls driven from standard input, one command a
// line, so that a test can play the user on two hosts:
//   connect ADDRESS PORT | say TEXT | start | show
// "show" prints the chat lines, the error boxes so far, whether "Połącz" is enabled and
// whether both clients are connected.
#include "Controls.h"
#include "ScriptedApplication.h"

#include "Unit3.h"

#include "ListBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void press(const char* button)
{
    findControl<QPushButton>(Form3, button)->click();
}

void type(const char* edit, const QString& text)
{
    findControl<QLineEdit>(Form3, edit)->setText(text);
}

void show(const ScriptedBoxes& boxes)
{
    const auto* chat = findControl<TListBox>(Form3, "ListBox1");
    for (int i = 0; i < chat->count(); ++i)
        std::printf("line %s\n", chat->line(i).toUtf8().constData());
    for (const auto& box : boxes.shown)
        std::printf("box %s\n", box.text.toUtf8().constData());
    std::printf("connect-enabled %d\n",
                int(findControl<QPushButton>(Form3, "Button1")->isEnabled()));
    std::printf("connected %d\nend\n", int(Form3->ClientSocket1->socket()->connected() &&
                                           Form3->ClientSocket2->socket()->connected()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication toolkit(argc, argv);
    ScriptedApplication app;
    app.createForm(Form3);

    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        input.append(buffer, n);
        for (qsizetype end; (end = input.indexOf('\n')) >= 0; input.remove(0, end + 1)) {
            const QString line = QString::fromUtf8(input.left(end));
            const QString verb = line.section(u' ', 0, 0);
            const QString rest = line.section(u' ', 1);
            if (verb == u"connect") {
                type("Edit1", rest.section(u' ', 0, 0));
                type("Edit2", rest.section(u' ', 1, 1));
                press("Button1");
            } else if (verb == u"say") {
                type("Edit3", rest);
                press("Button2");
            } else if (verb == u"start") {
                press("Button3");
            } else if (verb == u"show") {
                show(app.boxes);
            }
        }
    });
    QApplication::exec();
    return 0;
}
