// SPDX-License-Identifier: MIT
#pragma once

#include "Forms.h"

// Closing a game window asks first: Yes ends the application, No keeps the window open.
void confirmClose(TCloseAction& Action);
