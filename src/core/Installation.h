// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>

// What the program finds of its installation: its data folder and Qt's own translations.

// The folder tried for a data file named without a directory that the working directory does not
// hold. Empty, as it starts, means the working directory alone.
void setDataFolder(const QString& folder);

// Where a data file missing from the working directory is read instead: a bare name in the data
// folder; a name with a directory part, or any name while there is no data folder, stands as it
// is. The working directory comes first, so a player swaps pictures by putting their own there.
QString dataFilePath(const QString& fileName);

// Installs Qt's own translation for the locale, so that the standard buttons read in the user's
// language. False when none is installed for it: Qt's English texts stay.
bool installToolkitTranslation(const QLocale& locale);
