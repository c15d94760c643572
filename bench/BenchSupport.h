// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// A positive whole number from the environment, for longer runs by hand.
inline int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU the calling thread has used, in milliseconds: what a side costs itself, which a busy
// machine does not stretch the way it stretches the wall clock.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Nothing is shown: no display is needed to run a benchmark by hand.
inline void runWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Chat text with Polish letters in Windows-1250, `bytes` long: no zero byte and no undefined
// one, so every byte is one character of the list. The bytes are written out, not encoded, so a
// bench does not depend on the code under test for its input.
inline QByteArray chatPayload(qsizetype bytes)
{
    // "Zażółć gęślą jaźń, gramy dalej? "
    const QByteArray sentence =
        QByteArray::fromHex("5a61bff3b3e62067ea9c6cb9206a619ff12c206772616d792064616c656a3f20");
    QByteArray payload;
    payload.reserve(bytes + sentence.size());
    while (payload.size() < bytes)
        payload += sentence;
    payload.truncate(bytes);
    return payload;
}

// One figure in the form every bench prints, which bench/run-all gathers into its table; `figures`
// are further named figures ("name=value ..."), which a target may name too ("name<=5").
inline void printFigure(const char* metric, double ratio, const char* target, const char* baseline,
                        const char* figures = "")
{
    std::printf("BENCH %s ratio=%.3f target=%s baseline=\"%s\"%s%s\n", metric, ratio, target,
                baseline, *figures ? " " : "", figures);
    std::fflush(stdout);
}
