// SPDX-License-Identifier: MIT
#include "Fonts.h"

#include <QFont>

void mapOriginalFonts()
{
    // Liberation Sans is metric-compatible with Arial, and so close to MS Sans Serif at the
    // window font's size that every caption keeps clear of its neighbours.
    for (const char* original : {"MS Sans Serif", "Arial"})
        QFont::insertSubstitution(QLatin1String(original), QStringLiteral("Liberation Sans"));
}
