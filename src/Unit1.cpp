// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "app/CloseConfirmation.h"
#include "game/ComputerOpponent.h"
#include "platform/Application.h"
#include "platform/Events.h"

// Plays a match against the computer as a loop between the throw buttons and Timer1. Button1Click
// fixes the match length and starts the timer; its tick enables the throws; a throw runs PlayGame,
// which scores the game and ends in cacheClick, where the throws are locked and the timer runs
// again until MatchOver says the match is done. Then a Yes goes to ResetClick and any other answer
// to Terminate. The counters are globals shared by these handlers.
TForm1* Form1 = nullptr;

int computerScore = 0;
int gamesPlayed = 0;
int playerScore = 0;

namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

TForm1::TForm1(QWidget* Owner) : TForm(Owner), Timer1(new TTimer(this))
{
    setupUi(this);
    // The pause between one throw and the next, during which the picture and the result stay up.
    Timer1->setInterval(750);

    OnClick(SpeedButton1, [this](QObject* Sender) { SpeedButton1Click(Sender); });
    OnClick(SpeedButton2, [this](QObject* Sender) { SpeedButton2Click(Sender); });
    OnClick(SpeedButton3, [this](QObject* Sender) { SpeedButton3Click(Sender); });
    OnClick(Button1, [this](QObject* Sender) { Button1Click(Sender); });
    OnClick(Reset, [this](QObject* Sender) { ResetClick(Sender); });
    OnClick(cache, [this](QObject* Sender) { cacheClick(Sender); });
    Timer1->OnTimer = [this](QObject* Sender) { Timer1Timer(Sender); };
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

    // Throws stay locked until Button1Click starts the timer and it ticks.
    SetThrowButtonsEnabled(false);
    Timer1->setEnabled(false);
}

void TForm1::SpeedButton1Click(QObject*)
{
    PlayGame(Throw::Rock);
}

void TForm1::SpeedButton2Click(QObject*)
{
    PlayGame(Throw::Paper);
}

void TForm1::SpeedButton3Click(QObject*)
{
    PlayGame(Throw::Scissors);
}

void TForm1::PlayGame(Throw player)
{
    // Counted before the outcome is known, so a game nobody wins counts as well but changes no
    // score.
    gamesPlayed = gamesPlayed + 1;
    const Throw computer = computerOpponent.NextThrow();
    Image1->setVisible(true);
    // A picture that fails to load ends the game here: counted, but with no result.
    Image1->loadFromFile(Text(PictureFile(computer)));
    const GameOutcome outcome = ResolveGame(player, computer);
    Label3->setText(Text(OutcomeText(outcome)));

    if (outcome == GameOutcome::PlayerWins) {
        playerScore = playerScore + 1;
        Label7->setText(Text(PlayerScoreText(playerScore)));
        ProgressBar1->stepIt();
    } else if (outcome == GameOutcome::ComputerWins) {
        computerScore = computerScore + 1;
        Label6->setText(Text(ComputerScoreText(computerScore)));
        ProgressBar2->stepIt();
    }

    // Called directly rather than through the hidden button's signal, so that an exception in
    // the check also ends this handler.
    cacheClick(cache);
}

void TForm1::Timer1Timer(QObject*)
{
    // Stopped on its first tick, so each start gives one pause, not a repeating one.
    Timer1->setEnabled(false);
    Image1->setVisible(false);
    Label3->setText(QString());
    SetThrowButtonsEnabled(true);
}

void TForm1::FormClose(QObject*, TCloseAction& Action)
{
    ConfirmClose(Action);
}

void TForm1::Button1Click(QObject*)
{
    Timer1->setEnabled(true);
    const int n = CSpinEdit1->value();
    // A length of 3 gives both bars a maximum of 30.
    ProgressBar1->setMax(n * 10);
    ProgressBar2->setMax(n * 10);
    // Locked until ResetClick, since cacheClick reads the length again after every game.
    CSpinEdit1->setEnabled(false);
}

void TForm1::cacheClick(QObject*)
{
    Timer1->setEnabled(true);
    SetThrowButtonsEnabled(false);

    const int n = CSpinEdit1->value();
    if (!MatchOver(gamesPlayed, n))
        return;

    // One question at most: a Yes resets every counter, a No leaves them as they are.
    AskToPlayAgain(VerdictOf(playerScore, computerScore));
}

void TForm1::AskToPlayAgain(MatchVerdict verdict)
{
    if (Application->MessageBox(Text(VerdictQuestion(verdict)), Text(kMatchOverCaption),
                                MB_YESNO | MB_ICONQUESTION) == IDYES)
        ResetClick(Reset);
    else
        Application->Terminate();
}

void TForm1::ResetClick(QObject*)
{
    // cacheClick may just have started the timer; left running, its tick would unlock the throws
    // after the reset, before Button1 was pressed.
    Timer1->setEnabled(false);
    Image1->setVisible(false);
    Label3->setText(QString());
    SetThrowButtonsEnabled(false);
    Label7->setText(Text(kPlayerScorePrefix));
    Label6->setText(Text(kComputerScorePrefix));
    ProgressBar1->setMax(0);
    ProgressBar2->setMax(0);
    gamesPlayed = 0;
    computerScore = 0;
    playerScore = 0;
    CSpinEdit1->setEnabled(true);
}

void TForm1::SetThrowButtonsEnabled(bool Enabled)
{
    SpeedButton1->setEnabled(Enabled);
    SpeedButton2->setEnabled(Enabled);
    SpeedButton3->setEnabled(Enabled);
}
