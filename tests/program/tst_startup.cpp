// SPDX-License-Identifier: MIT
// The program's start-up as the player meets it on standard error: a display it cannot reach is
// told in the platform's words on one line, any other failure in Qt's, and Qt's messages from
// before the toolkit was up are passed on once it is.
#include "RunProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The program's environment with no display of its own, a runtime folder and a home of its own,
// and `extra` on top.
QProcessEnvironment startUpEnvironment(const QTemporaryDir& home,
                                       const QList<std::pair<QString, QString>>& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES",
                             "QT_MESSAGE_PATTERN"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    for (const auto& [name, value] : extra)
        environment.insert(name, value);
    return environment;
}

// An X display number that no server of this machine has.
QString absentDisplay()
{
    for (int n = 99; n < 999; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    return {};
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void aFailedStartSaysWhatFailed_data();
    void aFailedStartSaysWhatFailed();
    void heldMessagesReachStandardError();
};

void TestStartUp::aFailedStartSaysWhatFailed_data()
{
    QTest::addColumn<QString>("platform"); // what QT_QPA_PLATFORM asks for
    QTest::addColumn<bool>("noDisplay");   // told as a display that could not be reached
    QTest::addColumn<QString>("words");    // what the player must read
    // "%1" stands for a configuration file that is not there, ":N" for a display with no server.

    // X11's platform says which display it could not connect to; the plugin loader after it
    // says only that the platform would not load.
    QTest::newRow("no X server at the display")
        << QStringLiteral("xcb") << true << QStringLiteral("could not connect to display :N");
    // The platform never ran: no display was missed, and Qt's words name the platform asked for.
    QTest::newRow("a platform that does not exist")
        << QStringLiteral("tralikon-no-platform") << false
        << QStringLiteral("tralikon-no-platform");
    // A fatal error of a platform that did run, in Qt's words: here the file it could not find.
    QTest::newRow("a platform's configuration that is not there")
        << QStringLiteral("offscreen:configfile=%1") << false << QStringLiteral("%1");
}

// Every fatal error at start-up was told as "no display": a missing plugin or a broken
// configuration sent the player looking for a display that was there.
void TestStartUp::aFailedStartSaysWhatFailed()
{
    QFETCH(QString, platform);
    QFETCH(bool, noDisplay);
    QFETCH(QString, words);

    const QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString missing = home.filePath(QStringLiteral("no-such-configuration.json"));
    const QString display = absentDisplay();
    QVERIFY(!display.isEmpty());
    for (QString* text : {&platform, &words})
        text->replace(QLatin1String("%1"), missing).replace(QLatin1String(":N"), display);
    const ProgramRun game =
        runProgram(QStringLiteral(TRALIKON_BINARY), QStringList(),
                   startUpEnvironment(home, {{QStringLiteral("QT_QPA_PLATFORM"), platform},
                                             {QStringLiteral("DISPLAY"), display}}));
    QVERIFY(game.finished);
    const QString shown = QString::fromLocal8Bit(game.err);

    QVERIFY(game.normalExit);
    QCOMPARE(game.exitCode, 1);
    QVERIFY2(shown.contains(words), qPrintable(shown));
    const QString noDisplayLine = QStringLiteral("tralikon: no display to show on (");
    if (noDisplay) {
        // One line, the platform's reason and not the plugin loader's "could not load".
        QVERIFY2(shown.startsWith(noDisplayLine), qPrintable(shown));
        QCOMPARE(shown.count(u'\n'), 1);
        QVERIFY2(!shown.contains(QLatin1String("plugin")), qPrintable(shown));
    } else {
        QVERIFY2(!shown.contains(QLatin1String("no display")), qPrintable(shown));
    }
}

// While the toolkit comes up, Qt's messages are held back, so that a display it cannot reach is
// one line; once it is up, every one of them must reach standard error, in the order they came.
// The offscreen platform warns once for each screen of its configuration that is empty, and Qt's
// application object once for a style that does not exist.
void TestStartUp::heldMessagesReachStandardError()
{
    if (underEmulator())
        QSKIP("the game is watched while it runs, which QProcess does and qemu-user 7.2 refuses");
    const QTemporaryDir home;
    QVERIFY(home.isValid());
    QFile configuration(home.filePath(QStringLiteral("screens.json")));
    QVERIFY(configuration.open(QIODevice::WriteOnly));
    configuration.write(R"({"screens": [{}, {},
        {"name": "screen", "x": 0, "y": 0, "width": 1024, "height": 768}]})");
    configuration.close();
    const QString style = QStringLiteral("tralikon-no-style");

    QProcess game;
    game.setProcessEnvironment(startUpEnvironment(
        home, {{QStringLiteral("QT_QPA_PLATFORM"),
                QStringLiteral("offscreen:configfile=") + configuration.fileName()}}));
    game.start(QStringLiteral(TRALIKON_BINARY), {QStringLiteral("-style"), style});
    QVERIFY(game.waitForStarted());
    const auto end = qScopeGuard([&] {
        game.kill();
        game.waitForFinished();
    });

    // The game stays up: it is ended here, so what it wrote came while it ran.
    QString shown;
    const QString empty = QStringLiteral("empty screen object");
    const bool came = QTest::qWaitFor(
        [&] {
            shown += QString::fromLocal8Bit(game.readAllStandardError());
            return (shown.count(empty) >= 2 && shown.contains(style)) ||
                   game.state() == QProcess::NotRunning;
        },
        60000);
    QVERIFY2(came, qPrintable(shown));
    QVERIFY2(game.state() == QProcess::Running, qPrintable(shown));
    QCOMPARE(shown.count(empty), 2);
    QCOMPARE(shown.count(style), 1);
    QVERIFY2(shown.lastIndexOf(empty) < shown.indexOf(style), qPrintable(shown));
}

QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
