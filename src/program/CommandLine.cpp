// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

// Handles the game's own command-line options in two passes. answerHelpOrVersion parses the full
// arguments and ignores parse errors; refuseTheRest parses what it is given strictly, and turns an
// unknown option or a stray argument into a message on stderr and this exit code. Each builds its
// own Options, so no parser state passes between them, and an empty optional means start-up goes
// on.
constexpr int kUsageError = 2;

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

// One dash or two, as Qt reads its own options: "-reverse" and "-stylesheet" are words, not
// the letters v and h.
struct Options {
    // Members are initialised before this body runs, so help and version are ready to register
    // although declared after the parser.
    Options()
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
    }

    QCommandLineParser parser;
    // The description stays empty because printHelp writes the whole help text itself.
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QString()};
};

} // namespace

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString programName(const QStringList& arguments)
{
    // The fixed name covers an empty list, where arguments[0] would be out of range; otherwise
    // "/usr/games/tralikon" gives "tralikon".
    return arguments.isEmpty() ? QStringLiteral("tralikon") : QFileInfo(arguments[0]).fileName();
}

std::optional<int> answerHelpOrVersion(const QStringList& arguments)
{
    Options options;
    // Qt's options are still there, so an unknown one is no error yet.
    options.parser.parse(arguments);
    const QString program = programName(arguments);
    // Tested before version, so "-v -h" prints only the help.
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

std::optional<int> refuseTheRest(const QStringList& arguments)
{
    Options options;
    const QString program = programName(arguments);
    // parse() reports failure by its return value and neither prints nor exits, which leaves the
    // wording and the exit code to this function.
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
