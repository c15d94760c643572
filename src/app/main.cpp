// SPDX-License-Identifier: MIT
// Start-up: the application object, the windows in their fixed order, then the loop.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication toolkit(argc, argv);
    TApplication application;

    try {
        Application->Initialize();
        // The first window created is the main window: closing it ends the program.
        Application->CreateForm(Form2);
        Application->CreateForm(Form1);
        // Its constructor opens the listener; a port already taken ends start-up here.
        Application->CreateForm(Form3);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(QString()));
    }
    return 0;
}
