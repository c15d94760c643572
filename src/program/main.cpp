// SPDX-License-Identifier: MIT
// Start-up: the command line, the application object, the windows in their fixed order, then the
// loop.
#include "CommandLine.h"
#include "HeldMessages.h"
#include "Identity.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include "Application.h"
#include "Exceptions.h"
#include "Installation.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <optional>

namespace {

QString dataFolderBesideExecutable()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                           QStringLiteral(TRALIKON_DATA_FROM_BINARY));
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList arguments = argumentList(argc, argv);
    if (const std::optional<int> exitCode = answerHelpOrVersion(arguments))
        return *exitCode;

    HeldMessages held(programName(arguments));
    // GTK, which Qt's GTK theme loads, would add an empty application to the accessibility bus.
    qputenv("NO_AT_BRIDGE", "1");
    // Qt takes its own options out of argc and argv.
    QApplication toolkit(argc, argv);
    held.passOn();
    if (const std::optional<int> exitCode = refuseTheRest(QCoreApplication::arguments()))
        return *exitCode;
    setApplicationIdentity();

    installToolkitTranslation(QLocale::system());
    setDataFolder(dataFolderBesideExecutable());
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
