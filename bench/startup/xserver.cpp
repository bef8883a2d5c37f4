/*
 * Starts Xvfb as a child process and blocks until it has written its display number into a pipe,
 * so a constructed object already has a display to connect to. The constructor's failure path and
 * the destructor both end the child through Stop(), where a pid_ of zero means there is nothing to
 * end.
 */
#include "xserver.h"

#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

namespace tuvo::bench {

using namespace std::chrono_literals;

namespace {

constexpr auto kServerStartTimeout = 30s;

} // namespace

XServer::XServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        FailErrno("pipe");
    const int readEnd = fds[0];
    const int writeEnd = fds[1];
    // Only the read end closes on exec; Xvfb must inherit the write end under the number passed to
    // it.
    fcntl(readEnd, F_SETFD, FD_CLOEXEC);

    const std::string fd = std::to_string(writeEnd);
    std::vector<std::string> args = {"Xvfb",         "-displayfd", fd,    "-screen",   "0",
                                     "1280x1024x24", "-nolisten",  "tcp", "-terminate"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int error = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, a dying Xvfb gives end-of-file below instead of a wait for the full
    // timeout.
    close(writeEnd);
    if (error != 0) {
        close(readEnd);
        // Set after close(), which may itself change errno.
        errno = error;
        FailErrno("cannot start Xvfb");
    }

    std::string number;
    const auto deadline = Clock::now() + kServerStartTimeout;
    // The newline proves the number is whole: "12\n" becomes ":12", never ":1". One deadline
    // covers all the bytes.
    while (number.empty() || number.back() != '\n') {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p {readEnd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char c = 0;
        if (read(readEnd, &c, 1) != 1)
            break;
        number.push_back(c);
    }
    close(readEnd);
    if (number.empty() || number.back() != '\n') {
        // A constructor that throws gets no destructor call, so the child is ended here.
        Stop();
        Fail("Xvfb did not report a display number");
    }
    number.pop_back();
    display_ = ":" + number;
}

XServer::~XServer()
{
    try {
        Stop();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "startup_bench: stopping Xvfb: %s\n", e.what());
    }
}

void XServer::Stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    rusage ignored {};
    WaitChild(pid_, Clock::now() + 10s, ignored);
    pid_ = 0;
}

} // namespace tuvo::bench
