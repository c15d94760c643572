// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Forms.h"
#include "platform/Timer.h"

#include "game/Match.h"
#include "game/Throw.h"

#include "ui_Unit1.h"

// The single-player window: one match against the computer at a time.
class TForm1 : public TForm, private Ui::TForm1 {
public:
    explicit TForm1(QWidget* Owner = nullptr);

    TTimer* Timer1;

    void SpeedButton1Click(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void Button1Click(QObject* Sender);
    void ResetClick(QObject* Sender);
    void cacheClick(QObject* Sender);

private:
    void PlayGame(Throw player);
    // SpeedButton1, SpeedButton2 and SpeedButton3 together.
    void SetThrowButtonsEnabled(bool Enabled);
    void AskToPlayAgain(MatchVerdict verdict);
};

extern TForm1* Form1;

// The match counters, all 0 at start and after every reset.
extern int computerScore;
extern int gamesPlayed;
extern int playerScore;
