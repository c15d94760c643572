// SPDX-License-Identifier: MIT
#pragma once

#include "Forms.h"
#include "Timer.h"

#include "Match.h"
#include "Throw.h"

#include <memory>

namespace Ui {
class TForm1;
}

// The single-player window: one match against the computer at a time.
class TForm1 : public TForm {
    Q_OBJECT

public:
    explicit TForm1(QWidget* Owner = nullptr);
    ~TForm1() override;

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
    // The controls of the form description, by their designer names.
    const std::unique_ptr<Ui::TForm1> m_ui;
    void playGame(Throw player);
    // SpeedButton1, SpeedButton2 and SpeedButton3 together.
    void setThrowButtonsEnabled(bool Enabled);
    void askToPlayAgain(MatchVerdict verdict);
};

extern TForm1* Form1;

// The match counters, all 0 at start and after every reset.
extern int computerScore;
extern int gamesPlayed;
extern int playerScore;
