// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

enum class MatchVerdict { Won, Lost, Drawn };

// Texts are UTF-8.
inline constexpr std::string_view kPlayerScorePrefix = "Wynik gracza: ";
inline constexpr std::string_view kComputerScorePrefix = "Wynik komputera: ";
inline constexpr std::string_view kMatchOverCaption = "Koniec Gry";

std::string playerScoreText(int playerScore);
std::string computerScoreText(int computerScore);

// The match is over once the games played reach its length. "Reach or pass": a game whose
// picture failed to load is counted without a check, and the match must still end.
bool matchOver(int gamesPlayed, int matchLength);

std::string_view verdictQuestion(MatchVerdict verdict);

// Decided by the wins alone; a drawn match needs at least one game, which matchOver ensures.
MatchVerdict verdictOf(int playerScore, int computerScore);
