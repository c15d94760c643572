// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The numbers matter: the computer's throw is its drawn value modulo 3.
enum class Throw { Rock = 0, Paper = 1, Scissors = 2 };

enum class GameOutcome { Draw, PlayerWins, ComputerWins };

GameOutcome ResolveGame(Throw player, Throw computer);

// Texts are UTF-8.
std::string_view OutcomeText(GameOutcome outcome);

// A bare file name: it is opened relative to the working directory.
std::string_view PictureFile(Throw computer);
