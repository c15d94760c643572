// SPDX-License-Identifier: MIT
// The CPU of one game in the single-player window, from the click on a throw button to the
// picture and the result painted, against a baseline measured in the same run: a window of the
// same size whose click reads, decodes and paints the same BMP. Both are painted offscreen and
// their runs interleaved; prints the median CPU per game of each and the ratio; asserts nothing
// about time.
//
// The timed games are games within a match of the longest length. The last game of each match
// also asks the end-of-match question and resets the window; it is played untimed and its CPU
// is shown on a line of its own, outside the ratio.
//
//   TRALIKON_BENCH_GAMES  games per run (default 300)
//   TRALIKON_BENCH_REPS   runs of each kind, interleaved (default 5)
#include "BenchSupport.h"

#include "Unit1.h"

#include "Application.h"
#include "SpinEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

// Everything the click left to do, paints included, done now.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The baseline: the least a window does to show a picture from a file on a click.
class PictureWindow : public QWidget {
public:
    void click(const QString& fileName)
    {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly))
            m_picture.loadFromData(file.readAll(), "BMP");
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(120, 160), m_picture);
    }

private:
    QImage m_picture;
};

// One throw, from the click to the window painted. This and the baseline's counterpart are
// kept out of line, so that a profile shows each click's whole cost under one name.
Q_NEVER_INLINE void playGame(QAbstractButton* throwButton)
{
    throwButton->click();
    settle();
}

Q_NEVER_INLINE void showPicture(PictureWindow& window, const QString& fileName)
{
    window.click(fileName);
    settle();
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
    settle();

    PictureWindow baseline;
    baseline.resize(Form1->size());
    baseline.show();
    settle();
    const QString pictures[] = {QStringLiteral("Kamien.bmp"), QStringLiteral("Papier.bmp"),
                                QStringLiteral("Nozyce.bmp")};

    std::vector<double> ours;
    std::vector<double> theirs;
    double lastGames = 0;
    int lastGameCount = 0;
    for (int r = 0; r < repetitions; ++r) {
        double spent = 0;
        for (int i = 0; i < games;) {
            // Between games, untimed: a new match when the last one ended, then the pause's tick.
            if (!Form1->Timer1->isEnabled() && !rock->isEnabled())
                start->click();
            Form1->Timer1->tick();
            settle();
            const bool lastOfMatch = gamesPlayed + 1 == gamesInMatch;
            const double before = threadCpuMs();
            playGame(rock);
            const double cost = (threadCpuMs() - before) * 1e3;
            if (lastOfMatch) {
                lastGames += cost;
                ++lastGameCount;
            } else {
                spent += cost;
                ++i;
            }
        }
        ours.push_back(spent / games);

        const double before = threadCpuMs();
        for (int i = 0; i < games; ++i)
            showPicture(baseline, pictures[i % 3]);
        theirs.push_back((threadCpuMs() - before) * 1e3 / games);
    }

    const double game = median(ours);
    const double plain = median(theirs);
    std::printf("one game, click to painted: %d games a run, median of %d runs, CPU per game\n",
                games, repetitions);
    std::printf("  %-44s %8.1f us\n", "window that loads and paints the BMP (baseline)", plain);
    std::printf("  %-44s %8.1f us\n", "the single-player window's game", game);
    if (lastGameCount > 0)
        std::printf("  %-44s %8.1f us  (mean of %d, not in the ratio)\n",
                    "last game of a match: question and reset", lastGames / lastGameCount,
                    lastGameCount);
    std::printf("BENCH game-cpu ratio=%.3f target=<=1.05 baseline=\"same-size window whose click "
                "reads, decodes and paints the same BMP\"\n",
                game / plain);
    return 0;
}
