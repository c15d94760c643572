// SPDX-License-Identifier: MIT
#pragma once

// Who the program is to the desktop: the window icon every window shows and the desktop file
// name that ties its windows to the installed desktop entry. Needs the QApplication.
void setApplicationIdentity();
