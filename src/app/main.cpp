// SPDX-License-Identifier: MIT
// Start-up: the command line, the application object, the windows in their fixed order, then the
// loop.
#include "Identity.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include "Application.h"
#include "Exceptions.h"
#include "Installation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 1;

// Qt's own options, which QApplication takes out of the arguments itself.
const char* const kToolkitOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme",
    "plugin",      "qmljsdebugger",      "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",
    "display",     "geometry",           "style",
    "stylesheet"};
const char* const kToolkitFlags[] = {"reverse", "widgetcount"};

QString programName(const QStringList& arguments)
{
    return arguments.isEmpty() ? QStringLiteral("tralikon") : QFileInfo(arguments[0]).fileName();
}

void printHelp(const QString& program)
{
    std::printf("Usage: %s [options]\n"
                "Rock, paper and scissors against the computer, with a Polish interface.\n"
                "\n"
                "Options:\n"
                "  -h, --help     Print this help and exit.\n"
                "  -v, --version  Print the version and exit.\n"
                "\n"
                "Qt's own options (-platform, -display, -style, ...) are passed on to Qt.\n"
                "The computer's pictures Kamien.bmp, Papier.bmp and Nozyce.bmp are read from the\n"
                "working directory, else from the game's data folder.\n",
                qPrintable(program));
}

// Reads the command line before anything of the toolkit is up, so that --help, --version and a
// mistyped option never open a display. Returns the exit code when the program is to end here.
std::optional<int> handleCommandLine(QCommandLineParser& parser, const QStringList& arguments)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kToolkitOptionsWithValue)
        parser.addOption(
            QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("value")));
    for (const char* name : kToolkitFlags)
        parser.addOption(QCommandLineOption(QLatin1String(name)));

    const QString program = programName(arguments);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qPrintable(program),
                     qPrintable(parser.errorText()), qPrintable(program));
        return kUsageError;
    }
    if (parser.isSet(help)) {
        printHelp(program);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(program), TRALIKON_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\nTry '%s --help'.\n",
                     qPrintable(program), qPrintable(parser.positionalArguments().constFirst()),
                     qPrintable(program));
        return kUsageError;
    }
    return std::nullopt;
}

// The platforms that show on a display server need its address, without which Qt would abort.
// Returns the variable that is missing, or nothing when there is a display to try.
std::optional<const char*> missingDisplay(const QCommandLineParser& parser)
{
    QString platform = parser.value(QStringLiteral("platform"));
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool x11 =
        !qEnvironmentVariableIsEmpty("DISPLAY") || parser.isSet(QStringLiteral("display"));
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.startsWith(QLatin1String("wayland")))
        return wayland ? std::nullopt : std::optional("WAYLAND_DISPLAY");
    if (platform.isEmpty() || platform.startsWith(QLatin1String("xcb")))
        return x11 || (platform.isEmpty() && wayland) ? std::nullopt : std::optional("DISPLAY");
    return std::nullopt; // offscreen, vnc, eglfs and the like need no display server
}

// Qt reports a display it cannot reach with warnings and then a fatal error, which aborts. While
// the application object is built they are held back: on success they go on as they came; on
// the fatal error one plain line replaces them and the program ends.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
QtMessageHandler g_passOn = nullptr;
std::vector<HeldMessage>* g_held = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "tralikon: cannot connect to a display (DISPLAY=%s)\n",
                     qgetenv("DISPLAY").constData());
        std::fflush(stderr);
        std::_Exit(kNoDisplay);
    }
    g_held->push_back({type, context.file, context.function, context.category, context.line, text});
}

void passOnHeldMessages()
{
    qInstallMessageHandler(g_passOn);
    for (const HeldMessage& m : *g_held) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        g_passOn(m.type, context, m.text);
    }
    g_held->clear();
}

QString dataFolderBesideExecutable()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                           QLatin1String(TRALIKON_DATA_FROM_BINARY));
}

} // namespace

int main(int argc, char* argv[])
{
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        QCommandLineParser parser;
        if (const std::optional<int> exitCode = handleCommandLine(parser, arguments))
            return *exitCode;
        if (const std::optional<const char*> missing = missingDisplay(parser)) {
            std::fprintf(stderr, "%s: no display to show on (%s is not set)\n",
                         qPrintable(programName(arguments)), *missing);
            return kNoDisplay;
        }
    }

    std::vector<HeldMessage> held;
    g_held = &held;
    g_passOn = qInstallMessageHandler(holdMessage);
    QApplication toolkit(argc, argv);
    passOnHeldMessages();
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
