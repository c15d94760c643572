// SPDX-License-Identifier: MIT
#pragma once

#include "Controls.h"
#include "PictureDir.h"
#include "ScriptedBoxes.h"

#include "Unit1.h"
#include "Unit2.h"

#include "game/ComputerOpponent.h"
#include "platform/Application.h"

#include <QApplication>

#include <memory>

// The start menu and the single-player window as start-up makes them, in a working directory
// with the three pictures, with scripted message boxes.
class GameWindows {
public:
    GameWindows()
    {
        computerScore = gamesPlayed = playerScore = 0;
        application = std::make_unique<TApplication>();
        boxes = std::make_unique<ScriptedBoxes>(*application);
        application->CreateForm(Form2);
        application->CreateForm(Form1);
    }
    ~GameWindows()
    {
        boxes.reset();
        application.reset();
        Form1 = nullptr;
        Form2 = nullptr;
    }

    template <class T> T* control(const char* name) const { return findControl<T>(Form1, name); }

    // What the computer will throw next, without using up its draw.
    static Throw nextComputerThrow()
    {
        ComputerOpponent copy = computerOpponent;
        return copy.NextThrow();
    }

    // The player's throw that gives the wanted outcome against the computer's next throw.
    static Throw throwFor(GameOutcome wanted)
    {
        const int computer = static_cast<int>(nextComputerThrow());
        const int shift = wanted == GameOutcome::PlayerWins ? 1 : wanted == GameOutcome::ComputerWins ? 2 : 0;
        return static_cast<Throw>((computer + shift) % 3);
    }

    PictureDir pictures;
    std::unique_ptr<TApplication> application;
    std::unique_ptr<ScriptedBoxes> boxes;
};
