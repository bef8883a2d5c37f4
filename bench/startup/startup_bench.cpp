// Start-up cost of a Qt program on a real X server: the time from exec to its window being mapped
// and exposed, and the child's peak resident memory. Programs run one at a time, interleaved
// (A B A B ...), so that drift of a shared, noisy machine hits all of them alike.
//
//   startup_bench [--rounds N] PROGRAM BASELINE
//
// The runner starts its own Xvfb without a window manager: then every top-level window is a
// child of the root window and its map and exposure are seen there, with nothing between the
// program and the server. Each window is closed as a window manager would (WM_DELETE_WINDOW), so
// the program goes through its normal shut-down and its exit status is checked.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kServerStartTimeout = 30s;
constexpr auto kShowTimeout = 30s;
constexpr auto kExitTimeout = 30s;

[[noreturn]] void Fail(const std::string &what)
{
    throw std::runtime_error(what);
}

[[noreturn]] void FailErrno(const std::string &what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Waits for a child without blocking past the deadline; kills it if it is still running then.
// Returns the exit status and fills the child's resource usage.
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

// A private Xvfb on a display number it picks itself (-displayfd), so that nothing else on the
// machine is disturbed. -terminate ends it when its last client, this runner, goes away, even if
// the runner dies without running its destructors.
class XServer
{
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            FailErrno("pipe");
        const int readEnd = fds[0];
        const int writeEnd = fds[1];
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
        close(writeEnd);
        if (error != 0) {
            close(readEnd);
            errno = error;
            FailErrno("cannot start Xvfb");
        }

        std::string number;
        const auto deadline = Clock::now() + kServerStartTimeout;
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
            Stop();
            Fail("Xvfb did not report a display number");
        }
        number.pop_back();
        display_ = ":" + number;
    }

    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer()
    {
        try {
            Stop();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "startup_bench: stopping Xvfb: %s\n", e.what());
        }
    }

    const std::string &Display() const { return display_; }

private:
    void Stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        rusage ignored {};
        WaitChild(pid_, Clock::now() + 10s, ignored);
        pid_ = 0;
    }

    pid_t pid_ = 0;
    std::string display_;
};

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeDeleter>;

// xcb hands out every event as a generic one; copying it out avoids reading one struct type
// through another.
template<typename T> T EventAs(const xcb_generic_event_t &event)
{
    static_assert(sizeof(T) <= sizeof(xcb_generic_event_t) + sizeof(std::uint32_t));
    T typed {};
    std::memcpy(&typed, &event, sizeof typed);
    return typed;
}

struct Sample
{
    double shownMs = 0;
    std::optional<double> exposeAfterMapMs; // when the exposure was seen
    long peakRssKiB = 0;
};

class Watcher
{
public:
    explicit Watcher(const std::string &display)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.c_str(), &screenNumber);
        if (xcb_connection_has_error(connection_) != 0)
            Fail("cannot connect to " + display);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        wmProtocols_ = Atom("WM_PROTOCOLS");
        wmDeleteWindow_ = Atom("WM_DELETE_WINDOW");
        xcb_flush(connection_);
    }

    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;
    ~Watcher() { xcb_disconnect(connection_); }

    // One start of the program, from exec to its first top-level window being exposed.
    Sample Run(const std::string &program, std::vector<char *> &envp)
    {
        Drain();
        std::string path = program;
        std::vector<char *> argv = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

        pid_t pid = 0;
        const auto start = Clock::now();
        const int error
            = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            errno = error;
            FailErrno("cannot start " + program);
        }

        const Shown shown = WaitShown(start + kShowTimeout);
        if (shown.window != XCB_WINDOW_NONE)
            Close(shown.window);
        rusage usage {};
        const std::optional<int> status = WaitChild(pid, Clock::now() + kExitTimeout, usage);
        if (!shown.mapped)
            Fail(program + ": no window was shown within the time limit");
        if (!status)
            Fail(program + ": did not exit after its window was closed");
        if (*status != 0)
            Fail(program + ": ended with " + DescribeStatus(*status));
        Sample sample;
        sample.shownMs = Milliseconds(shown.exposed.value_or(*shown.mapped) - start);
        if (shown.exposed)
            sample.exposeAfterMapMs = Milliseconds(*shown.exposed - *shown.mapped);
        sample.peakRssKiB = usage.ru_maxrss;
        return sample;
    }

private:
    struct Shown
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::optional<Clock::time_point> mapped;
        std::optional<Clock::time_point> exposed;
        bool exposureVisible = false;
    };

    xcb_atom_t Atom(const char *name)
    {
        const auto cookie
            = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr));
        if (!reply)
            Fail(std::string("cannot intern ") + name);
        return reply->atom;
    }

    void Drain()
    {
        while (Event(xcb_poll_for_event(connection_))) { }
    }

    // Asks for the new top-level's Expose events. If the window is already viewable by the time
    // the server has handled that, its first exposure may have gone by unseen. That is harmless:
    // without a window manager the server exposes a window in the same request that maps it, and
    // the map is always seen, on the root window.
    bool Track(xcb_window_t window)
    {
        const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        const auto cookie = xcb_get_window_attributes(connection_, window);
        std::unique_ptr<xcb_get_window_attributes_reply_t, FreeDeleter> reply(
            xcb_get_window_attributes_reply(connection_, cookie, nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_UNMAPPED;
    }

    Shown WaitShown(Clock::time_point deadline)
    {
        Shown shown;
        std::vector<xcb_window_t> tracked;
        std::vector<xcb_window_t> untracked;
        const int fd = xcb_get_file_descriptor(connection_);
        while (!shown.mapped || (shown.exposureVisible && !shown.exposed)) {
            Event event(xcb_poll_for_event(connection_));
            if (!event) {
                if (xcb_connection_has_error(connection_) != 0)
                    Fail("lost the connection to the X server");
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - Clock::now());
                if (left.count() <= 0)
                    break;
                pollfd p {fd, POLLIN, 0};
                poll(&p, 1, static_cast<int>(left.count()));
                continue;
            }
            const auto now = Clock::now();
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto e = EventAs<xcb_create_notify_event_t>(*event);
                if (e.parent == root_ && e.override_redirect == 0) {
                    if (Track(e.window)) {
                        tracked.push_back(e.window);
                    } else {
                        untracked.push_back(e.window);
                    }
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto e = EventAs<xcb_map_notify_event_t>(*event);
                const bool known = std::ranges::find(tracked, e.window) != tracked.end()
                    || std::ranges::find(untracked, e.window) != untracked.end();
                if (e.event == root_ && e.override_redirect == 0 && known && !shown.mapped) {
                    shown.window = e.window;
                    shown.mapped = now;
                    shown.exposureVisible = std::ranges::find(tracked, e.window) != tracked.end();
                }
                break;
            }
            case XCB_EXPOSE: {
                const auto e = EventAs<xcb_expose_event_t>(*event);
                if (e.window == shown.window && shown.mapped && !shown.exposed)
                    shown.exposed = now;
                break;
            }
            default:
                break;
            }
        }
        return shown;
    }

    void Close(xcb_window_t window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = wmProtocols_;
        message.data.data32[0] = wmDeleteWindow_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        char bytes[32] {};
        static_assert(sizeof message <= sizeof bytes);
        std::memcpy(bytes, &message, sizeof message);
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, bytes);
        xcb_flush(connection_);
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t wmProtocols_ = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow_ = XCB_ATOM_NONE;
};

// The children's environment: this one's, on the private display, with Qt's X11 platform, and a
// runtime folder of their own so that Qt has nothing to complain about on every start.
class ChildEnvironment
{
public:
    ChildEnvironment(const std::string &display, const std::string &runtimeDir)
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
        for (std::string &var : vars_)
            pointers_.push_back(var.data());
        pointers_.push_back(nullptr);
    }

    std::vector<char *> &Pointers() { return pointers_; }

private:
    std::vector<std::string> vars_;
    std::vector<char *> pointers_;
};

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tuvo-bench-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            FailErrno("mkdtemp");
        path_ = pattern;
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string &Path() const { return path_; }

private:
    std::string path_;
};

template<typename T> T Median(std::vector<T> values)
{
    std::ranges::sort(values);
    const std::size_t n = values.size();
    if (n % 2 == 1)
        return values[n / 2];
    return (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Program
{
    std::string path;
    std::string name;
    std::vector<Sample> samples;
};

int Usage()
{
    std::fprintf(stderr, "usage: startup_bench [--rounds N] PROGRAM BASELINE\n");
    return 2;
}

int Main(int argc, char *argv[])
{
    int rounds = 40;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--rounds" && i + 1 < argc) {
            const std::string_view value(argv[++i]);
            const auto [end, ec]
                = std::from_chars(value.data(), value.data() + value.size(), rounds);
            if (ec != std::errc() || end != value.data() + value.size() || rounds < 1)
                return Usage();
        } else {
            programs.push_back({std::string(arg), std::filesystem::path(arg).filename(), {}});
        }
    }
    if (programs.size() != 2)
        return Usage();
    if (programs[0].name == programs[1].name)
        programs[1].name += " (baseline)";

    XServer server;
    Watcher watcher(server.Display());
    TempDir runtimeDir;
    std::filesystem::permissions(runtimeDir.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ChildEnvironment environment(server.Display(), runtimeDir.Path());

    // The first start of each warms the caches (libraries, fonts); it is not counted.
    for (Program &program : programs)
        watcher.Run(program.path, environment.Pointers());

    for (int round = 0; round < rounds; ++round) {
        for (Program &program : programs)
            program.samples.push_back(watcher.Run(program.path, environment.Pointers()));
    }

    std::printf("Start-up on Xvfb %s (no window manager), %d interleaved rounds\n",
                server.Display().c_str(), rounds);
    std::printf("%-30s %22s %22s\n", "program", "exec to exposed, ms", "peak RSS, KiB");
    std::vector<double> shown(programs.size());
    std::vector<double> rss(programs.size());
    std::vector<double> lags;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> times;
        std::vector<double> memory;
        for (const Sample &s : programs[p].samples) {
            times.push_back(s.shownMs);
            memory.push_back(static_cast<double>(s.peakRssKiB));
            if (s.exposeAfterMapMs)
                lags.push_back(*s.exposeAfterMapMs);
        }
        shown[p] = Median(times);
        rss[p] = Median(memory);
        std::printf("%-30s %15.1f median %15.0f median  (%.1f..%.1f ms)\n",
                    programs[p].name.c_str(), shown[p], rss[p], *std::ranges::min_element(times),
                    *std::ranges::max_element(times));
    }
    if (!lags.empty()) {
        std::printf(
            "exposure seen in %zu of %d runs, at most %.3f ms after the map; the other runs "
            "count from the map\n",
            lags.size(), 2 * rounds, *std::ranges::max_element(lags));
    }

    // Each round's own ratio, too: neighbouring runs share the machine's state of the moment.
    std::vector<double> pairedShown;
    std::vector<double> pairedRss;
    for (int round = 0; round < rounds; ++round) {
        const auto r = static_cast<std::size_t>(round);
        pairedShown.push_back(programs[0].samples[r].shownMs / programs[1].samples[r].shownMs);
        pairedRss.push_back(static_cast<double>(programs[0].samples[r].peakRssKiB)
                            / static_cast<double>(programs[1].samples[r].peakRssKiB));
    }
    const double target = 1.1;
    const double shownRatio = shown[0] / shown[1];
    const double rssRatio = rss[0] / rss[1];
    std::printf("%s / %s: exec to exposed %.3fx (median of round ratios %.3fx), "
                "peak RSS %.3fx (median of round ratios %.3fx)\n",
                programs[0].name.c_str(), programs[1].name.c_str(), shownRatio, Median(pairedShown),
                rssRatio, Median(pairedRss));
    std::printf("target %.2fx: %s\n", target,
                shownRatio <= target && rssRatio <= target ? "met" : "missed");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        return Main(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
}
