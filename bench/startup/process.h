#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Child processes of the start-up benchmark: waiting for them with a deadline, the environment
// they run in, and a private folder for them.

namespace tuvo::bench {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string &what);
// Fails with errno's description appended.
[[noreturn]] void FailErrno(const std::string &what);

double Milliseconds(Clock::duration d);

// Waits for a child without blocking past the deadline; kills it if it is still running then.
// Returns the exit status and fills the child's resource usage.
std::optional<int> WaitChild(pid_t pid, Clock::time_point deadline, rusage &usage);

// "exit code 1", "signal 11", ...
std::string DescribeStatus(int status);

// The children's environment: this one's, on the private display, with Qt's X11 platform, and a
// runtime folder of their own so that Qt has nothing to complain about on every start.
class ChildEnvironment
{
public:
    ChildEnvironment(const std::string &display, const std::string &runtimeDir);

    std::vector<char *> &Pointers() { return pointers_; }

private:
    std::vector<std::string> vars_;
    std::vector<char *> pointers_;
};

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir();

    const std::string &Path() const { return path_; }

private:
    std::string path_;
};

} // namespace tuvo::bench
