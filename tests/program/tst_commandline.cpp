// SPDX-License-Identifier: MIT
// The program's command line, run without a display: help and version answer all the same, and
// Qt's own options are Qt's.
#include "RunProgram.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("errLines");
        const QString help = QStringLiteral("Usage: tralikon [options]");
        const QString version = QStringLiteral("tralikon " TRALIKON_VERSION);
        const QString noDisplay = QStringLiteral("tralikon: no display to show on (");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help << QString() << 0;
        QTest::newRow("-h") << QStringList{"-h"} << 0 << help << QString() << 0;
        QTest::newRow("-help") << QStringList{"-help"} << 0 << help << QString() << 0;
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString() << 0;
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString() << 0;
        QTest::newRow("-version") << QStringList{"-version"} << 0 << version << QString() << 0;
        QTest::newRow("help beside Qt's options")
            << QStringList{"-style", "fusion", "-help"} << 0 << help << QString() << 0;
        // Until Qt has a display it has not taken its widget options out: they are no error.
        QTest::newRow("Qt's widget option")
            << QStringList{"-style", "fusion"} << 1 << QString() << noDisplay << 1;
        // Qt's one-dash words are not letters: "-reverse" holds a v, "-stylesheet" an h.
        QTest::newRow("Qt's word with a v")
            << QStringList{"-reverse"} << 1 << QString() << noDisplay << 1;
        QTest::newRow("Qt's word with an h")
            << QStringList{"-stylesheet", "a.qss"} << 1 << QString() << noDisplay << 1;
        QTest::newRow("nothing") << QStringList{} << 1 << QString() << noDisplay << 1;
        // With a platform, Qt takes its options and what is left is judged.
        QTest::newRow("unknown option")
            << QStringList{"-platform", "offscreen", "-style", "fusion", "--bogus"} << 2
            << QString() << QStringLiteral("tralikon: Unknown option 'bogus'.\n") << 2;
        QTest::newRow("argument") << QStringList{"-platform", "offscreen", "-style", "fusion", "x"}
                                  << 2 << QString()
                                  << QStringLiteral("tralikon: unexpected argument 'x'\n") << 2;
    }

    // The output is compared by its first line, the errors by their start and their lines: the
    // rest of the help, Qt's words for the display it missed and the hint to try --help may
    // change.
    void answersWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, errLines);

        QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            headless.remove(QString::fromLatin1(name));
        // A runtime folder of its own, so Qt has no warning of its own to add about one missing.
        const QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        headless.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        const ProgramRun game = runProgram(QStringLiteral(TRALIKON_BINARY), arguments, headless);
        QVERIFY(game.finished);
        QVERIFY(game.normalExit);
        const QString shownOut = QString::fromLocal8Bit(game.out);
        const QString shownErr = QString::fromLocal8Bit(game.err);
        QCOMPARE(game.exitCode, exitCode);
        QCOMPARE(shownOut.section(u'\n', 0, 0), out);
        QVERIFY2(shownErr.startsWith(err), qPrintable(shownErr));
        QCOMPARE(shownErr.count(u'\n'), errLines);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
