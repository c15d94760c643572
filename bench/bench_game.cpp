// SPDX-License-Identifier: MIT
// The CPU of one game in the single-player window, from the click on a throw button to the
// picture and the result painted, against a baseline measured in the same run: the same window
// built from the same form description on stock Qt widgets (QLabel, push buttons showing the
// glyphs through QIcon, QProgressBar, QSpinBox), playing the same games with Qt's own calls.
// Both are painted offscreen and their runs interleaved; prints the median CPU per game of each
// and the ratio; asserts nothing about time.
//
// The timed games are games within a match of the longest length. The last game of each match
// also asks the end-of-match question and resets the window; it is played untimed and its CPU
// is shown on a line of its own, outside the ratio.
//
//   TRALIKON_BENCH_GAMES  games per run (default 300)
//   TRALIKON_BENCH_REPS   runs of each kind, interleaved (default 5)
#include "BenchSupport.h"

#include "Unit1.h"
#include "ui_StockUnit1.h"

#include "Application.h"
#include "ComputerOpponent.h"
#include "Match.h"
#include "SpinEdit.h"
#include "Throw.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Everything the click left to do, paints included, done now.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The baseline: the single-player window on stock widgets, each of its steps one Qt call.
class StockWindow : public QWidget {
    Q_OBJECT

public:
    explicit StockWindow(QWidget* parent = nullptr) : QWidget(parent)
    {
        m_ui.setupUi(this);
        m_timer.setInterval(750);
        for (const Throw thrown : {Throw::Rock, Throw::Paper, Throw::Scissors}) {
            QPushButton* button = throwButton(thrown);
            button->setIcon(glyphIcon(*button));
            button->setIconSize(button->icon().availableSizes().constFirst());
            button->setEnabled(false);
            connect(button, &QPushButton::clicked, this, [this, thrown] { play(thrown); });
        }
        connect(m_ui.Button1, &QPushButton::clicked, this, &StockWindow::start);
    }

    QAbstractButton* startButton() const { return m_ui.Button1; }
    QAbstractButton* rockButton() const { return m_ui.SpeedButton1; }
    bool waiting() const { return m_timer.isActive(); }
    int gamesPlayed() const { return m_gamesPlayed; }
    void setMatchLength(int games) { m_ui.CSpinEdit1->setValue(games); }

    void tick()
    {
        m_timer.stop();
        m_ui.Image1->setVisible(false);
        m_ui.Label3->clear();
        setThrowButtonsEnabled(true);
    }

private:
    static QIcon glyphIcon(const QObject& button)
    {
        QIcon icon;
        for (const auto& [property, ratio] :
             {std::pair("glyphFile", 1), std::pair("glyph2xFile", 2)}) {
            QPixmap glyph(button.property(property).toString());
            // The bottom-left colour lets the face show through.
            glyph.setMask(glyph.createMaskFromColor(glyph.toImage().pixel(0, glyph.height() - 1)));
            glyph.setDevicePixelRatio(ratio);
            icon.addPixmap(glyph);
        }
        return icon;
    }

    void start()
    {
        m_timer.start();
        const int length = m_ui.CSpinEdit1->value();
        m_ui.ProgressBar1->setRange(0, length * 10);
        m_ui.ProgressBar2->setRange(0, length * 10);
        m_ui.CSpinEdit1->setEnabled(false);
    }

    void play(Throw player)
    {
        ++m_gamesPlayed;
        const Throw computer = m_opponent.NextThrow();
        m_ui.Image1->setVisible(true);
        // Read afresh from the file, as the game does.
        m_ui.Image1->setPixmap(QPixmap::fromImage(QImage(fromUtf8(PictureFile(computer)))));
        // Named as the throw buttons are.
        m_ui.Image1->setAccessibleName(throwButton(computer)->accessibleName());
        const GameOutcome outcome = ResolveGame(player, computer);
        showText(m_ui.Label3, fromUtf8(OutcomeText(outcome)));
        if (outcome == GameOutcome::PlayerWins) {
            showText(m_ui.Label7, QString::fromStdString(playerScoreText(++m_playerScore)));
            step(m_ui.ProgressBar1);
        } else if (outcome == GameOutcome::ComputerWins) {
            showText(m_ui.Label6, QString::fromStdString(computerScoreText(++m_computerScore)));
            step(m_ui.ProgressBar2);
        }
        m_timer.start();
        setThrowButtonsEnabled(false);
        if (matchOver(m_gamesPlayed, m_ui.CSpinEdit1->value()))
            reset();
    }

    void reset()
    {
        m_timer.stop();
        m_ui.Image1->setVisible(false);
        m_ui.Label3->clear();
        showText(m_ui.Label7, fromUtf8(kPlayerScorePrefix));
        showText(m_ui.Label6, fromUtf8(kComputerScorePrefix));
        m_ui.ProgressBar1->reset();
        m_ui.ProgressBar2->reset();
        m_gamesPlayed = m_playerScore = m_computerScore = 0;
        m_ui.CSpinEdit1->setEnabled(true);
    }

    // The window's labels are sized to their text, so that none clips it.
    static void showText(QLabel* label, const QString& text)
    {
        label->setText(text);
        label->adjustSize();
    }

    // Qt's bar repaints only a change of at least one chunk of its style; the window shows every
    // win, as the game's does, and a repaint the bar makes itself takes the update with it.
    static void step(QProgressBar* bar)
    {
        bar->update();
        bar->setValue(std::min(std::max(bar->value(), 0) + 10, bar->maximum()));
    }

    QPushButton* throwButton(Throw thrown) const
    {
        QPushButton* const buttons[] = {m_ui.SpeedButton1, m_ui.SpeedButton2, m_ui.SpeedButton3};
        return buttons[static_cast<int>(thrown)];
    }

    void setThrowButtonsEnabled(bool enabled)
    {
        for (const Throw thrown : {Throw::Rock, Throw::Paper, Throw::Scissors})
            throwButton(thrown)->setEnabled(enabled);
    }

    Ui::StockForm1 m_ui;
    QTimer m_timer;
    ComputerOpponent m_opponent;
    int m_gamesPlayed = 0;
    int m_playerScore = 0;
    int m_computerScore = 0;
};

// One throw, from the click to the window painted, kept out of line so that a profile shows each
// click's whole cost under one name.
Q_NEVER_INLINE void playGame(QAbstractButton* throwButton)
{
    throwButton->click();
    settle();
}

struct Played {
    double perGame = 0; // us, games within a match
    double lastGames = 0;
    int lastGameCount = 0;
};

// Plays `games` timed games on one window: between games, untimed, a new match when the last one
// ended and the pause's tick; the last game of a match is played but kept out of the figure.
Played play(int games, int gamesInMatch, QAbstractButton* start, QAbstractButton* rock,
            const std::function<bool()>& waiting, const std::function<void()>& tick,
            const std::function<int()>& gamesPlayed)
{
    Played played;
    double spent = 0;
    for (int i = 0; i < games;) {
        if (!waiting() && !rock->isEnabled())
            start->click();
        tick();
        settle();
        const bool lastOfMatch = gamesPlayed() + 1 == gamesInMatch;
        const double before = threadCpuMs();
        playGame(rock);
        const double cost = (threadCpuMs() - before) * 1e3;
        if (lastOfMatch) {
            played.lastGames += cost;
            ++played.lastGameCount;
        } else {
            spent += cost;
            ++i;
        }
    }
    played.perGame = spent / games;
    return played;
}

} // namespace

int main(int argc, char* argv[])
{
    runWithoutDisplay();
    QApplication toolkit(argc, argv);
    const int games = setting("TRALIKON_BENCH_GAMES", 300);
    const int repetitions = setting("TRALIKON_BENCH_REPS", 5);
    QDir::setCurrent(QStringLiteral(TRALIKON_SOURCE_PICTURES));

    TApplication application;
    // Every match ends in Yes to "play again", so the window never stops the run.
    application.setMessageBoxPresenter([](const QString&, const QString&, int) { return IDYES; });
    application.CreateForm(Form1);
    Form1->show();
    auto* start = Form1->findChild<QAbstractButton*>(QStringLiteral("Button1"));
    auto* rock = Form1->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"));
    auto* matchLength = Form1->findChild<TCSpinEdit*>(QStringLiteral("CSpinEdit1"));
    matchLength->setValue(matchLength->maxValue());
    const int gamesInMatch = matchLength->value();

    StockWindow stock;
    stock.setMatchLength(gamesInMatch);
    stock.show();
    settle();

    std::vector<double> ours;
    std::vector<double> theirs;
    Played lastOfOurs;
    for (int r = 0; r < repetitions; ++r) {
        const Played game = play(
            games, gamesInMatch, start, rock, [] { return Form1->Timer1->isEnabled(); },
            [] { Form1->Timer1->tick(); }, [] { return gamesPlayed; });
        ours.push_back(game.perGame);
        lastOfOurs.lastGames += game.lastGames;
        lastOfOurs.lastGameCount += game.lastGameCount;
        theirs.push_back(play(
                             games, gamesInMatch, stock.startButton(), stock.rockButton(),
                             [&] { return stock.waiting(); }, [&] { stock.tick(); },
                             [&] { return stock.gamesPlayed(); })
                             .perGame);
    }

    const double game = median(ours);
    const double plain = median(theirs);
    std::printf("one game, click to painted: %d games a run, median of %d runs, CPU per game\n",
                games, repetitions);
    std::printf("  %-44s %8.1f us\n", "the same window on stock widgets (baseline)", plain);
    std::printf("  %-44s %8.1f us\n", "the single-player window's game", game);
    if (lastOfOurs.lastGameCount > 0)
        std::printf("  %-44s %8.1f us  (mean of %d, not in the ratio)\n",
                    "last game of a match: question and reset",
                    lastOfOurs.lastGames / lastOfOurs.lastGameCount, lastOfOurs.lastGameCount);
    printFigure("game-cpu", game / plain, "<=1.1",
                "the same window from the same .ui on stock Qt widgets, same games");
    return 0;
}

#include "bench_game.moc"
