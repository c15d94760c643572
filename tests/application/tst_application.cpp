// SPDX-License-Identifier: MIT
// The application object: window ownership, terminate, message boxes and the error box.
#include "ScriptedApplication.h"

#include "Application.h"
#include "Clicks.h"
#include "Forms.h"
#include "RunProgram.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace {

// Given as the only argument, this test's executable prints the application's title and ends.
constexpr char kPrintTitle[] = "--print-title";

int constructed = 0;
QList<int> destructionOrder;

class CountedForm : public TForm {
    Q_OBJECT

public:
    CountedForm() : m_id(++constructed) {}
    ~CountedForm() override { destructionOrder.append(m_id); }

private:
    int m_id;
};

class FailingForm : public TForm {
    Q_OBJECT

public:
    FailingForm()
    {
        throw Exception(QStringLiteral("Windows socket error: in use (98), on API 'bind'"));
    }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_app.emplace();
        constructed = 0;
        destructionOrder.clear();
    }

    void cleanup() { m_app.reset(); }

    // The first window created is the main window; the windows go newest first at the end.
    void ownsWindowsAndDestroysNewestFirst()
    {
        CountedForm* first = nullptr;
        CountedForm* second = nullptr;
        m_app->application.CreateForm(first);
        m_app->application.CreateForm(second);
        QVERIFY(first && second);
        QCOMPARE(m_app->application.MainForm(), first);
        QVERIFY(!first->isVisible() && !second->isVisible());
        m_app->application.destroyForms();
        QCOMPARE(destructionOrder, (QList<int>{2, 1}));
    }

    // A constructor that raises leaves its global null and passes the exception on.
    void failedConstructionLeavesTheReferenceNull()
    {
        FailingForm* form = reinterpret_cast<FailingForm*>(this);
        QVERIFY_THROWS_EXCEPTION(Exception, m_app->application.CreateForm(form));
        QCOMPARE(form, nullptr);
        QCOMPARE(m_app->application.MainForm(), nullptr);
    }

    // The title comes from the executable's name: no directory, nothing from the first dot on,
    // lower case after the first character.
    void titleFromTheExecutable()
    {
        // This test's executable is application_tst_application.
        QCOMPARE(m_app->application.Title(), QStringLiteral("application_tst_application"));
    }

    void titleEndsAtTheFirstDot_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("title");
        QTest::newRow("no dot") << "TRALIKON"
                                << "Tralikon";
        QTest::newRow("one dot") << "Tralikon.bin"
                                 << "Tralikon";
        QTest::newRow("two dots") << "Tra.li.kon"
                                  << "Tra";
        QTest::newRow("version and extension") << "Tralikon-1.0.exe"
                                               << "Tralikon-1";
        QTest::newRow("first letter as it is") << "tralikon.BIN"
                                               << "tralikon";
        QTest::newRow("trailing dot") << "Tralikon."
                                      << "Tralikon";
        QTest::newRow("leading dot") << ".Tralikon"
                                     << "Tralikon";
        QTest::newRow("leading dots and extension") << "..TRALIKON.bin"
                                                    << "Tralikon";
    }

    // A name cut at its last dot kept "li" of "Tra.li.kon". A hidden file's leading dot is no
    // extension: cut there, the title would be empty. The title is read from the running
    // process, so this executable runs under each name and prints the title it got.
    void titleEndsAtTheFirstDot()
    {
        QFETCH(QString, executable);
        QFETCH(QString, title);

        // Beside this executable, where a hard link is possible; a symbolic link would be
        // resolved to this executable's own name.
        QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/title-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString self = QCoreApplication::applicationFilePath();
        const QString named = dir.filePath(executable);
        if (::link(QFile::encodeName(self).constData(), QFile::encodeName(named).constData()) != 0)
            QVERIFY(QFile::copy(self, named));
        const ProgramRun run = runProgram(named, {QString::fromLatin1(kPrintTitle)});
        QVERIFY(run.finished);
        QVERIFY(run.normalExit);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out), title);
    }

    // Terminate only posts the quit: the running handler goes on, already terminated, and the
    // events queued before it still run before the loop ends. A quit at once would end the loop
    // with the handler and leave the queued event unrun.
    void terminateLetsQueuedEventsRun()
    {
        QStringList order;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                const auto queued = [&] { order << "queued"; };
                QMetaObject::invokeMethod(qApp, queued, Qt::QueuedConnection);
                m_app->application.Terminate();
                order << (m_app->application.terminated() ? "handler, terminated" : "handler");
            },
            Qt::QueuedConnection);
        QApplication::exec();
        order << "loop ended";
        QCOMPARE(order, (QStringList{"handler, terminated", "queued", "loop ended"}));
    }

    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("letter") << "Cannot open file Kamien.bmp"
                                << "Cannot open file Kamien.bmp.";
        QTest::newRow("digit") << "Port 4444"
                               << "Port 4444.";
        QTest::newRow("question mark") << "Why?"
                                       << "Why?.";
        QTest::newRow("colon") << "Address:"
                               << "Address:.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation mark") << "Stop!"
                                          << "Stop!";
        QTest::newRow("parenthesis") << "socket error (10061)"
                                     << "socket error (10061)";
        QTest::newRow("apostrophe") << "on API 'send'"
                                    << "on API 'send'";
        QTest::newRow("Polish letter") << "Wygrałeś, lecz nie mógł"
                                       << "Wygrałeś, lecz nie mógł.";
    }

    // The error box: the message with a full stop unless it is empty or ends at or below "." in
    // the code page, the title as caption, OK with the error icon.
    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        m_app->application.ShowException(Exception(message));
        QCOMPARE(m_app->boxes.shown.size(), 1);
        QCOMPARE(m_app->boxes.shown[0].text, shown);
        QCOMPARE(m_app->boxes.shown[0].caption, m_app->application.Title());
        QCOMPARE(m_app->boxes.shown[0].flags, MB_OK | MB_ICONERROR);
    }

    // An exception escaping a click handler shows the box and the application goes on;
    // EAbort ends the handler silently. What the handler changed before the raise stays.
    void exceptionsFromHandlersReachTheErrorBox()
    {
        QPushButton button;
        int steps = 0;
        bool abort = false;
        OnClick(&button, [&](QObject* Sender) {
            QCOMPARE(Sender, &button);
            ++steps;
            if (abort)
                throw EAbort();
            throw Exception(QStringLiteral("Bitmap image is not valid"));
        });
        button.click();
        QCOMPARE(steps, 1);
        QCOMPARE(m_app->boxes.shown.size(), 1);
        QCOMPARE(m_app->boxes.shown[0].text, QStringLiteral("Bitmap image is not valid."));

        abort = true;
        button.click();
        QCOMPARE(steps, 2);
        QCOMPARE(m_app->boxes.shown.size(), 1);
    }

    // A box whose own loop runs into further failures nests only so deep; the rest are dropped,
    // so a storm of errors cannot exhaust the stack.
    void nestedErrorBoxesAreBounded()
    {
        int raised = 0;
        m_app->boxes.whileOpen = [&] {
            if (++raised < 1000)
                Guard([] { throw Exception(QStringLiteral("Asynchronous socket error 104")); });
        };
        Guard([] { throw Exception(QStringLiteral("Asynchronous socket error 104")); });
        QCOMPARE(m_app->boxes.shown.size(), 8);
        // Once the boxes are closed, errors are shown again.
        m_app->boxes.whileOpen = {};
        Guard([] { throw Exception(QStringLiteral("again")); });
        QCOMPARE(m_app->boxes.shown.size(), 9);
    }

    // Closing a window asks its OnClose: caNone keeps it open, the default hides it, and
    // closing the main window terminates the application without any question.
    void closingWindows()
    {
        TForm* main = nullptr;
        TForm* game = nullptr;
        m_app->application.CreateForm(main);
        m_app->application.CreateForm(game);
        main->show();
        game->show();

        TCloseAction answer = TCloseAction::caNone;
        int asked = 0;
        game->OnClose = [&](QObject* Sender, TCloseAction& Action) {
            QCOMPARE(Sender, game);
            QCOMPARE(Action, TCloseAction::caHide);
            ++asked;
            Action = answer;
        };
        QVERIFY(!game->close());
        QVERIFY(game->isVisible());
        answer = TCloseAction::caHide;
        QVERIFY(game->close());
        QVERIFY(!game->isVisible());
        QCOMPARE(asked, 2);
        QVERIFY(!m_app->application.terminated());

        // A close handler that raises leaves the window as it was.
        game->show();
        game->OnClose = [](QObject*, TCloseAction&) { throw Exception(QStringLiteral("x")); };
        QVERIFY(!game->close());
        QVERIFY(game->isVisible());

        QVERIFY(main->close());
        QVERIFY(m_app->application.terminated());
    }

private:
    std::optional<ScriptedApplication> m_app;
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], kPrintTitle) == 0) {
        std::fputs(TApplication().Title().toUtf8().constData(), stdout);
        return 0;
    }
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
