// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// A program of the build run to its end by a test, as a player's shell would run it. A cross-built
// test runs under the emulator CTest puts in front of it, and so must a program it starts: the
// build gives TRALIKON_EMULATOR the emulator's words as string literals, and leaves it out in a
// native build.
#ifndef TRALIKON_EMULATOR
#define TRALIKON_EMULATOR
#endif

struct ProgramRun {
    bool finished = false;
    bool normalExit = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

namespace detail {

// By hand only under the emulator: qemu-user 7.2 (Debian 12) refuses clone's CLONE_PIDFD, which
// QProcess on Linux uses with no fallback, and the C library's posix_spawn does not need it.
inline ProgramRun spawnToTheEnd(const QStringList& command, const QProcessEnvironment& environment)
{
    ProgramRun run;
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    std::vector<QByteArray> words;
    for (const QString& word : command)
        words.push_back(word.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> variables;
    for (const QString& variable : environment.toStringList())
        variables.push_back(variable.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned == 0) {
        // Both pipes read to their ends together, so a child that fills one never waits on us.
        pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        QByteArray* into[2] = {&run.out, &run.err};
        int open = 2;
        while (open > 0) {
            if (::poll(ends, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                if (ends[i].fd < 0 || ends[i].revents == 0)
                    continue;
                char buffer[4096];
                const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    into[i]->append(buffer, got);
                } else if (got == 0 || errno != EINTR) {
                    ends[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        pid_t waited;
        do
            waited = ::waitpid(pid, &status, 0);
        while (waited < 0 && errno == EINTR);
        run.finished = waited == pid;
        run.normalExit = run.finished && WIFEXITED(status);
        run.exitCode = run.normalExit ? WEXITSTATUS(status) : -1;
    }
    ::close(out[0]);
    ::close(err[0]);
    return run;
}

} // namespace detail

// Under the emulator a test can start a program only to run it to its end (above).
inline bool underEmulator()
{
    return !QStringList{TRALIKON_EMULATOR}.isEmpty();
}

inline ProgramRun
runProgram(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    if (underEmulator())
        return detail::spawnToTheEnd(QStringList{TRALIKON_EMULATOR} << program << arguments,
                                     environment);
    ProgramRun run;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    run.finished = process.waitForFinished();
    run.normalExit = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
