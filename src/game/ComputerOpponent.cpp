// SPDX-License-Identifier: MIT
#include "ComputerOpponent.h"

// Each draw advances the state, and its bits 16 to 30, taken modulo 3, pick the throw.
ComputerOpponent computerOpponent;

ComputerOpponent::ComputerOpponent()
{
    Draw();
}

std::uint32_t ComputerOpponent::Draw()
{
    m_state = m_state * 22695477u + 1u;
    return (m_state >> 16) & 0x7FFFu;
}

Throw ComputerOpponent::NextThrow()
{
    return static_cast<Throw>(Draw() % 3);
}
