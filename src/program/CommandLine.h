// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <optional>

// The game's own options are -h/--help and -v/--version; everything else on the command line
// is Qt's, until Qt has taken its own options out.

// The command line as the program was given it.
QStringList argumentList(int argc, char** argv);
// The executable's name, as the help and the messages call it.
QString programName(const QStringList& arguments);

// Help and version need no display, so they are answered before the toolkit is up, whatever
// else the command line holds. Returns the exit code when the program is to end there.
std::optional<int> answerHelpOrVersion(const QStringList& arguments);
// What is left once Qt has taken its own options: anything but ours is a usage error. Returns
// the exit code when the program is to end there.
std::optional<int> refuseTheRest(const QStringList& arguments);
