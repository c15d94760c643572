// SPDX-License-Identifier: MIT
#include "Throw.h"

// Decides a game from the two throws and supplies the outcome's text and the picture of the
// computer's throw.
GameOutcome ResolveGame(Throw player, Throw computer)
{
    // Each throw beats the one numbered just below it, cyclically.
    switch ((static_cast<int>(player) - static_cast<int>(computer) + 3) % 3) {
    // Paper against Rock gives (1 - 0 + 3) % 3 = 1, and Rock against Scissors (0 - 2 + 3) % 3 = 1;
    // the added 3 keeps the remainder from going negative.
    case 1:
        return GameOutcome::PlayerWins;
    case 2:
        return GameOutcome::ComputerWins;
    default:
        return GameOutcome::Draw;
    }
}

std::string_view OutcomeText(GameOutcome outcome)
{
    switch (outcome) {
    case GameOutcome::PlayerWins:
        return "Wygrałeś!";
    case GameOutcome::ComputerWins:
        return "Przegrałeś!";
    case GameOutcome::Draw:
        break;
    }
    return "Remis!";
}

std::string_view PictureFile(Throw computer)
{
    switch (computer) {
    case Throw::Paper:
        return "Papier.bmp";
    case Throw::Scissors:
        return "Nozyce.bmp";
    case Throw::Rock:
        break;
    }
    return "Kamien.bmp";
}
