// SPDX-License-Identifier: MIT
#pragma once

#include "Controls.h"
#include "PictureDir.h"
#include "ScriptedApplication.h"

#include "Unit1.h"
#include "Unit2.h"

#include "ComputerOpponent.h"

// The start menu and the single-player window as start-up makes them, in a working directory
// with the three pictures, with scripted message boxes.
class GameWindows : public ScriptedApplication {
public:
    GameWindows()
    {
        computerScore = gamesPlayed = playerScore = 0;
        createForm(Form2);
        createForm(Form1);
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
        const int shift = wanted == GameOutcome::PlayerWins     ? 1
                          : wanted == GameOutcome::ComputerWins ? 2
                                                                : 0;
        return static_cast<Throw>((computer + shift) % 3);
    }

    PictureDir pictures;
};
