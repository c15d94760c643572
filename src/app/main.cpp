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

QString programName(const QStringList& arguments)
{
    return arguments.isEmpty() ? QStringLiteral("tralikon") : QFileInfo(arguments[0]).fileName();
}

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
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

// The game's own options. A parser that knows only these reads the command line as Qt leaves it
// once it has taken its own options out.
struct Options {
    Options()
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
    }

    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QString()};
};

// --help and --version need no display, so they are answered before the toolkit is up, whatever
// else the command line holds. Returns the exit code when the program is to end here.
std::optional<int> answerHelpOrVersion(const QStringList& arguments)
{
    Options options;
    options.parser.parse(arguments);
    const QString program = programName(arguments);
    if (options.parser.isSet(options.help)) {
        printHelp(program);
        return 0;
    }
    if (options.parser.isSet(options.version)) {
        std::printf("%s %s\n", qPrintable(program), TRALIKON_VERSION);
        return 0;
    }
    return std::nullopt;
}

// What is left of the command line once Qt has taken its own options: anything but ours is an
// error. Returns the exit code when the program is to end here.
std::optional<int> refuseTheRest(const QStringList& arguments)
{
    Options options;
    const QString program = programName(arguments);
    if (!options.parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qPrintable(program),
                     qPrintable(options.parser.errorText()), qPrintable(program));
        return kUsageError;
    }
    if (!options.parser.positionalArguments().isEmpty()) {
        std::fprintf(
            stderr, "%s: unexpected argument '%s'\nTry '%s --help'.\n", qPrintable(program),
            qPrintable(options.parser.positionalArguments().constFirst()), qPrintable(program));
        return kUsageError;
    }
    return std::nullopt;
}

// Qt reports a display it cannot reach with warnings and then a fatal error, which aborts. While
// the application object is built they are held back: on success they go on as they came; on
// the fatal error the command line, as far as Qt has taken its options out, is checked as ever,
// then one plain line says what Qt could not reach, and the program ends.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
QtMessageHandler g_passOn = nullptr;
std::vector<HeldMessage>* g_held = nullptr;
int* g_argc = nullptr;
char** g_argv = nullptr;

// What the platform could not reach, as it said it ("could not connect to display :1"): the last
// thing Qt said before its plugin loader gave up.
QString displayProblem(const QString& fatal)
{
    for (auto m = g_held->crbegin(); m != g_held->crend(); ++m) {
        if (m->category != "qt.qpa.plugin")
            return m->text.trimmed();
    }
    return fatal.section(u'\n', 0, 0);
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const QStringList arguments = argumentList(*g_argc, g_argv);
        const std::optional<int> usageError = refuseTheRest(arguments);
        if (!usageError)
            std::fprintf(stderr, "%s: no display to show on (%s)\n",
                         qPrintable(programName(arguments)), qPrintable(displayProblem(text)));
        std::fflush(stderr);
        std::_Exit(usageError.value_or(kNoDisplay));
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
    if (const std::optional<int> exitCode = answerHelpOrVersion(argumentList(argc, argv)))
        return *exitCode;

    std::vector<HeldMessage> held;
    g_held = &held;
    g_argc = &argc;
    g_argv = argv;
    g_passOn = qInstallMessageHandler(holdMessage);
    // Qt takes its own options out of argc and argv.
    QApplication toolkit(argc, argv);
    passOnHeldMessages();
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
