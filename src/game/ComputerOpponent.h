// SPDX-License-Identifier: MIT
#pragma once

#include "Throw.h"

#include <cstdint>

// The computer's throws: a 32-bit linear congruential generator that nothing seeds, so every
// run meets the same sequence.
class ComputerOpponent {
public:
    // Starts at state 1 and throws one value away, as the program's start-up always did.
    ComputerOpponent();

    Throw NextThrow();

private:
    std::uint32_t Draw();

    std::uint32_t m_state = 1;
};

// The one opponent of the run, made before any window; a new match does not reset it.
extern ComputerOpponent computerOpponent;
