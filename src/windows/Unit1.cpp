// SPDX-License-Identifier: MIT
#include "Unit1.h"
#include "ui_Unit1.h"

#include "Application.h"
#include "Clicks.h"
#include "CloseConfirmation.h"
#include "ComputerOpponent.h"
#include "Notice.h"

// Plays a match as a cycle driven by Timer1. Button1Click starts the timer, its tick enables the
// throw buttons, and a throw runs playGame, which scores the game and hands over to cacheClick.
// That disables the buttons, restarts the timer for the next game and, once matchOver says so,
// asks whether to play again. A Yes goes through ResetClick back to the state before Button1Click.
// The counters below are globals that playGame advances and ResetClick clears.
TForm1* Form1 = nullptr;

// The scores need not add up to gamesPlayed, which counts draws too: 2 wins, 1 loss and 2 draws
// give 2, 1 and 5.
int computerScore = 0;
int gamesPlayed = 0;
int playerScore = 0;

namespace {

// How a screen reader names a throw, as the throw buttons are named.
QString throwName(Throw t)
{
    switch (t) {
    case Throw::Rock:
        return QStringLiteral("Kamień");
    case Throw::Paper:
        return QStringLiteral("Papier");
    case Throw::Scissors:
        return QStringLiteral("Nożyce");
    }
    // Reached only by a value outside the cases above; the name is then empty.
    return QString();
}

} // namespace

TForm1::TForm1(QWidget* Owner)
    : TForm(Owner), Timer1(new TTimer(this)), m_ui(std::make_unique<Ui::TForm1>())
{
    m_ui->setupUi(this);
    Timer1->setInterval(750);

    OnClick(m_ui->SpeedButton1, Handler(this, &TForm1::SpeedButton1Click));
    OnClick(m_ui->SpeedButton2, Handler(this, &TForm1::SpeedButton2Click));
    OnClick(m_ui->SpeedButton3, Handler(this, &TForm1::SpeedButton3Click));
    OnClick(m_ui->Button1, Handler(this, &TForm1::Button1Click));
    OnClick(m_ui->Reset, Handler(this, &TForm1::ResetClick));
    OnClick(m_ui->cache, Handler(this, &TForm1::cacheClick));
    Timer1->OnTimer = Handler(this, &TForm1::Timer1Timer);
    OnClose = Handler(this, &TForm1::FormClose);

    // No throw is possible until Button1Click has started the timer and it has ticked once.
    setThrowButtonsEnabled(false);
    Timer1->setEnabled(false);
}

// Defined here, where ui_Unit1.h makes Ui::TForm1 complete, because the unique_ptr needs the full
// type to delete it.
TForm1::~TForm1() = default;

void TForm1::SpeedButton1Click(QObject*)
{
    playGame(Throw::Rock);
}

void TForm1::SpeedButton2Click(QObject*)
{
    playGame(Throw::Paper);
}

void TForm1::SpeedButton3Click(QObject*)
{
    playGame(Throw::Scissors);
}

void TForm1::playGame(Throw player)
{
    gamesPlayed = gamesPlayed + 1;
    const Throw computer = computerOpponent.NextThrow();
    m_ui->Image1->setVisible(true);
    // A picture that fails to load ends the game here: counted, but with no result.
    m_ui->Image1->loadFromFile(QString::fromUtf8(PictureFile(computer)));
    m_ui->Image1->setAccessibleName(throwName(computer));
    const GameOutcome outcome = ResolveGame(player, computer);
    m_ui->Label3->setText(QString::fromUtf8(OutcomeText(outcome)));
    // What the player sees at once is told in one notice: the result, the computer's throw and
    // the score that changed.
    QString told =
        m_ui->Label3->text() + QStringLiteral(" Komputer: ") + throwName(computer) + u'.';

    // A draw takes neither branch: the scores and bars stay, and the notice holds just the result
    // and the throw. A first win makes playerScore 1 and adds Label7's new text to the notice.
    if (outcome == GameOutcome::PlayerWins) {
        playerScore = playerScore + 1;
        m_ui->Label7->setText(QString::fromUtf8(playerScoreText(playerScore)));
        m_ui->ProgressBar1->stepIt();
        told += u' ' + m_ui->Label7->text();
    } else if (outcome == GameOutcome::ComputerWins) {
        computerScore = computerScore + 1;
        m_ui->Label6->setText(QString::fromUtf8(computerScoreText(computerScore)));
        m_ui->ProgressBar2->stepIt();
        told += u' ' + m_ui->Label6->text();
    }
    // Must come before cacheClick, which may open the modal question: a notice made behind a modal
    // box is not told.
    announce(this, told);

    // Called directly rather than through the hidden button's signal, so that an exception in
    // the check also ends this handler.
    cacheClick(m_ui->cache);
}

void TForm1::Timer1Timer(QObject*)
{
    // Stops itself so that one start gives one tick; Button1Click or cacheClick starts it again.
    Timer1->setEnabled(false);
    m_ui->Image1->setVisible(false);
    m_ui->Label3->setText(QString());
    setThrowButtonsEnabled(true);
    announce(this, QStringLiteral("Rzucaj"));
}

void TForm1::FormClose(QObject*, TCloseAction& Action)
{
    confirmClose(Action);
}

void TForm1::Button1Click(QObject*)
{
    Timer1->setEnabled(true);
    const int n = m_ui->CSpinEdit1->value();
    m_ui->ProgressBar1->setMax(n * 10);
    m_ui->ProgressBar2->setMax(n * 10);
    // Locked for the match because cacheClick reads the value again after each game, and the bars
    // were sized from it: 3 gives both a maximum of 30.
    m_ui->CSpinEdit1->setEnabled(false);
}

void TForm1::cacheClick(QObject*)
{
    Timer1->setEnabled(true);
    // Off until the next tick, so that one round takes one throw.
    setThrowButtonsEnabled(false);

    const int n = m_ui->CSpinEdit1->value();
    if (!matchOver(gamesPlayed, n))
        return;

    // One question at most: a Yes resets every counter, a No leaves them as they are.
    askToPlayAgain(verdictOf(playerScore, computerScore));
}

// Terminate only posts the quit, so after an answer other than Yes control still returns through
// cacheClick and playGame with the counters unchanged.
void TForm1::askToPlayAgain(MatchVerdict verdict)
{
    if (Application->MessageBox(QString::fromUtf8(verdictQuestion(verdict)),
                                QString::fromUtf8(kMatchOverCaption),
                                MB_YESNO | MB_ICONQUESTION) == IDYES)
        ResetClick(m_ui->Reset);
    else
        Application->Terminate();
}

void TForm1::ResetClick(QObject*)
{
    // The timer that cacheClick started can tick while the question is open and enable the throw
    // buttons, so both are turned off again here.
    Timer1->setEnabled(false);
    m_ui->Image1->setVisible(false);
    m_ui->Label3->setText(QString());
    setThrowButtonsEnabled(false);
    m_ui->Label7->setText(QString::fromUtf8(kPlayerScorePrefix));
    m_ui->Label6->setText(QString::fromUtf8(kComputerScorePrefix));
    m_ui->ProgressBar1->setMax(0);
    m_ui->ProgressBar2->setMax(0);
    gamesPlayed = 0;
    computerScore = 0;
    playerScore = 0;
    m_ui->CSpinEdit1->setEnabled(true);
}

void TForm1::setThrowButtonsEnabled(bool Enabled)
{
    m_ui->SpeedButton1->setEnabled(Enabled);
    m_ui->SpeedButton2->setEnabled(Enabled);
    m_ui->SpeedButton3->setEnabled(Enabled);
}
