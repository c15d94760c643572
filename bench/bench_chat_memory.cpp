// SPDX-License-Identifier: MIT
// Memory per chat line: the resident memory that the chat list takes for a full list of lines as
// the network window appends them (a 10-byte piece after "127.0.0.1: ", 21 characters), against
// a plain QStringList of the same lines measured in the same run. Prints bytes per line of each,
// the budget of 64 bytes plus 2 a character, and the ratio; asserts nothing.
//
//   TRALIKON_BENCH_LINES   lines to add (default: the list's ceiling of lines, which is raised
//                          to it when larger)
#include "BenchSupport.h"

#include "ListBox.h"

#include <QApplication>
#include <QStringList>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

} // namespace

int main(int argc, char* argv[])
{
    runWithoutDisplay();
    QApplication toolkit(argc, argv);
    const int lines = setting("TRALIKON_BENCH_LINES", TListBox::kCapacity);
    const QString address = QStringLiteral("127.0.0.1");
    const QString piece = QStringLiteral("zażółć1234");

    // The widget itself (and the style and fonts that the first widget loads) is not the lines'.
    TListBox list;
    list.setCapacity(std::max(lines, TListBox::kCapacity));
    const qint64 beforeList = residentBytes();
    for (int i = 0; i < lines; ++i)
        list.addLine({address, u": ", piece});
    const double ours = double(residentBytes() - beforeList) / lines;

    const qint64 beforeStrings = residentBytes();
    QStringList strings;
    for (int i = 0; i < lines; ++i)
        strings.append(address + QStringLiteral(": ") + piece);
    const double baseline = double(residentBytes() - beforeStrings) / lines;

    const qsizetype characters = list.line(0).size();
    const double budget = 64 + 2.0 * characters;
    std::printf("chat memory: %d lines of %lld characters, resident bytes per line\n", lines,
                qint64(characters));
    std::printf("  %-22s %7.1f B\n", "QStringList (baseline)", baseline);
    std::printf("  %-22s %7.1f B   (budget %.0f B)\n", "chat list", ours, budget);
    char target[32];
    std::snprintf(target, sizeof target, "<=%.2f", budget / baseline);
    printFigure("chat-memory-per-line", ours / baseline, target, "plain QStringList");
    return strings.size() == lines ? 0 : 1;
}
