// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>

// What the program finds of its installation: its data folder and Qt's own translations.

// The folder tried after the working directory for a data file named without a directory. Empty,
// as it starts, means the working directory alone.
void SetDataFolder(const QString& folder);
QString DataFolder();

// The path to read a data file from: a bare name is the working directory's own file while there
// is one, else the data folder's; a name with a directory part stands as it is.
QString DataFilePath(const QString& fileName);
// The same for a name already known to be missing from the working directory, without looking.
QString DataFilePathWhenMissing(const QString& fileName);

// Installs Qt's own translation for the locale, so that the standard buttons read in the user's
// language. False when none is installed for it: Qt's English texts stay.
bool InstallToolkitTranslation(const QLocale& locale);
