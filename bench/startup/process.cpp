/*
 * Runs the groundwork for child processes: a child is reaped by polling wait4 against a
 * steady-clock deadline, and its environment is a filtered copy of this process's own. Errors
 * leave as exceptions, except in the temporary folder's destructor, which ignores them.
 */
#include "process.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace tuvo::bench {

using namespace std::chrono_literals;

void Fail(const std::string &what)
{
    throw std::runtime_error(what);
}

void FailErrno(const std::string &what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Returns the raw wait status, which DescribeStatus decodes, or nothing if the child had to be
// killed. The deadline is checked after wait4, so a child that has already ended is still reaped
// when the deadline has passed.
std::optional<int> WaitChild(pid_t pid, Clock::time_point deadline, rusage &usage)
{
    int status = 0;
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            return status;
        if (done < 0 && errno != EINTR)
            FailErrno("wait4");
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(2ms);
    }
    kill(pid, SIGKILL);
    // The killed child still has to be reaped, or it would stay a zombie.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    return std::nullopt;
}

std::string DescribeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

ChildEnvironment::ChildEnvironment(const std::string &display, const std::string &runtimeDir)
{
    for (char **var = environ; *var != nullptr; ++var) {
        const std::string_view entry(*var);
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("QT_QPA_PLATFORM=")
            && !entry.starts_with("XDG_RUNTIME_DIR=") && !entry.starts_with("WAYLAND_DISPLAY="))
            vars_.emplace_back(entry);
    }
    vars_.push_back("DISPLAY=" + display);
    vars_.emplace_back("QT_QPA_PLATFORM=xcb");
    vars_.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
    // Pointers are taken only once vars_ is complete: growing the vector can move the strings'
    // characters.
    for (std::string &var : vars_)
        pointers_.push_back(var.data());
    pointers_.push_back(nullptr);
}

TempDir::TempDir()
{
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tuvo-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        FailErrno("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace tuvo::bench
