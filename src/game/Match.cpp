// SPDX-License-Identifier: MIT
#include "Match.h"

// Turns the two win counts and the number of games into the match's texts, its end and its
// verdict; the functions work from their arguments alone and keep no state.
std::string playerScoreText(int playerScore)
{
    return std::string(kPlayerScorePrefix) + std::to_string(playerScore);
}

std::string computerScoreText(int computerScore)
{
    return std::string(kComputerScorePrefix) + std::to_string(computerScore);
}

bool matchOver(int gamesPlayed, int matchLength)
{
    // Without the zero test, a match of length 0 would be over before its first game.
    return gamesPlayed != 0 && gamesPlayed >= matchLength;
}

std::string_view verdictQuestion(MatchVerdict verdict)
{
    switch (verdict) {
    case MatchVerdict::Won:
        return "Gratulacje! Wygrałes! Czy chcesz rozpocząc nową grę ?";
    case MatchVerdict::Lost:
        return "Niestety przegrałes! Czy chcesz rozpocząc nową grę ?";
    case MatchVerdict::Drawn:
        break;
    }
    return "Remis! Czy chcesz rozpocząc nową grę ?";
}

MatchVerdict verdictOf(int playerScore, int computerScore)
{
    if (playerScore > computerScore)
        return MatchVerdict::Won;
    if (playerScore < computerScore)
        return MatchVerdict::Lost;
    return MatchVerdict::Drawn;
}
