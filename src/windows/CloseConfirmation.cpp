// SPDX-License-Identifier: MIT
#include "CloseConfirmation.h"

#include "Application.h"

// On Yes the action keeps the caller's value and Terminate does the ending; an answer other than
// Yes writes caNone.
void confirmClose(TCloseAction& Action)
{
    if (Application->MessageBox(QStringLiteral("Nie chcesz już grać w Tralikona ? :("),
                                QStringLiteral("Zamykanie programu"),
                                MB_YESNO | MB_ICONQUESTION) == IDYES)
        Application->Terminate();
    else
        Action = TCloseAction::caNone;
}
