// Start-up cost of a Windows program under Wine, on a real X server with a window manager: from
// exec to its window's first pixels and to its last paint before it settles, its private memory
// then, and from a close request to its window leaving the screen and to the end of its process.
// Programs run one at a time, interleaved (A B C A B C ...), so that drift of a shared, noisy
// machine hits all of them alike.
//
//   startup_bench_wine [--rounds N] PROGRAM.exe BASELINE.exe [BASELINE.exe ...]
//
// The targets are against the first baseline; further ones are reported beside it, to take
// the difference apart (the minimal window with the form's controls, for one).
//
// Both are seen the same way in every program, but mean different things for a window with
// controls: its first pixels may be its background alone, with the controls drawn one by one
// after it (the window system shows each control's paint on its own), while a window that draws
// nothing else is complete with its first pixels. "complete" is what compares like with like.
//
// A window manager runs (openbox): without one, Wine waits two seconds at exit for each
// top-level window to be withdrawn, which says nothing about the program. Paints are seen with
// the X Damage extension on the program's own top-level window; the window counts as complete
// once nothing has been drawn in it for kSettle. Each window is closed as a window manager
// closes it (WM_DELETE_WINDOW).
#include "process.h"
#include "statistics.h"
#include "xcbevent.h"
#include "xserver.h"

#include <sys/syscall.h>
#include <sys/wait.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using tuvo::bench::Clock;
using tuvo::bench::DescribeStatus;
using tuvo::bench::Event;
using tuvo::bench::EventAs;
using tuvo::bench::Fail;
using tuvo::bench::FailErrno;
using tuvo::bench::FreeDeleter;
using tuvo::bench::Median;
using tuvo::bench::Milliseconds;
using tuvo::bench::Quartiles;
using tuvo::bench::TempDir;
using tuvo::bench::XServer;

constexpr auto kShowTimeout = 60s;
constexpr auto kExitTimeout = 30s;
// A window drawn in nothing for this long is complete.
constexpr auto kSettle = 300ms;

struct Sample
{
    double firstPaintMs = 0;
    double completeMs = 0;
    long privateKiB = 0;
    double closeToGoneMs = 0;
    double closeToExitMs = 0;
};

// The environment of every Wine process here: this one's, on the private display and prefix.
class WineEnvironment
{
public:
    WineEnvironment(const std::string &display, const std::string &prefix)
    {
        for (char **var = environ; *var != nullptr; ++var) {
            const std::string_view entry(*var);
            if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WINEPREFIX=")
                && !entry.starts_with("WINEDEBUG=") && !entry.starts_with("WINEDLLOVERRIDES=")
                && !entry.starts_with("WAYLAND_DISPLAY="))
                vars_.emplace_back(entry);
        }
        vars_.push_back("DISPLAY=" + display);
        vars_.push_back("WINEPREFIX=" + prefix);
        vars_.emplace_back("WINEDEBUG=-all");
        // No Mono or Gecko installers on the prefix's first start.
        vars_.emplace_back("WINEDLLOVERRIDES=mscoree,mshtml=");
        for (std::string &var : vars_)
            pointers_.push_back(var.data());
        pointers_.push_back(nullptr);
    }

    char **Pointers() { return pointers_.data(); }

private:
    std::vector<std::string> vars_;
    std::vector<char *> pointers_;
};

pid_t Spawn(std::vector<std::string> args, char **envp)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        errno = error;
        FailErrno("cannot start " + args[0]);
    }
    return pid;
}

void RunToEnd(std::vector<std::string> args, char **envp)
{
    const std::string what = args[0];
    rusage ignored {};
    const std::optional<int> status
        = tuvo::bench::WaitChild(Spawn(std::move(args), envp), Clock::now() + 120s, ignored);
    if (!status || *status != 0)
        Fail(what + " failed");
}

// The pages the process has written and no other process shares, resident or swapped: what
// Windows counts as private bytes comes closest to this. Clean private pages are left out: they
// are the unwritten pages of files (DLLs) that no other process happens to map just then.
long PrivateKiB(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    long total = 0;
    std::string line;
    while (std::getline(rollup, line)) {
        for (const std::string_view key : {"Private_Dirty:", "Swap:"}) {
            if (!line.starts_with(key))
                continue;
            long kib = 0;
            const char *number = line.c_str() + line.find_first_not_of(" \t", key.size());
            std::from_chars(number, line.c_str() + line.size(), kib);
            total += kib;
        }
    }
    return total;
}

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
        const xcb_query_extension_reply_t *damage
            = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (damage == nullptr || damage->present == 0)
            Fail("the X server has no Damage extension");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        wmProtocols_ = Atom("WM_PROTOCOLS");
        wmDeleteWindow_ = Atom("WM_DELETE_WINDOW");
        wmCheck_ = Atom("_NET_SUPPORTING_WM_CHECK");
        // The pointer rests in a corner, away from every window: left in the middle of the
        // screen, it lay over a centred window alone, which then had mouse-over work to do
        // that a window placed elsewhere had not.
        xcb_warp_pointer(connection_, XCB_WINDOW_NONE, root_, 0, 0, 0, 0, 0, 0);
        xcb_flush(connection_);
    }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;
    ~Watcher() { xcb_disconnect(connection_); }

    bool WindowManagerRunning()
    {
        const auto cookie
            = xcb_get_property(connection_, 0, root_, wmCheck_, XCB_ATOM_WINDOW, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(
            xcb_get_property_reply(connection_, cookie, nullptr));
        return reply && xcb_get_property_value_length(reply.get()) > 0;
    }

    Sample Run(const std::string &program, char **envp)
    {
        Drain();
        const auto start = Clock::now();
        const pid_t pid = Spawn({"wine", program}, envp);
        Sample sample;
        const std::optional<Shown> shown = WaitShown(start + kShowTimeout);
        if (shown) {
            sample.firstPaintMs = Milliseconds(shown->firstPaint - start);
            sample.completeMs = Milliseconds(shown->lastPaint - start);
            sample.privateKiB = PrivateKiB(pid);
            const auto closing = Clock::now();
            Close(shown->window);
            const std::optional<Clock::time_point> gone
                = WaitGone(shown->window, closing + kExitTimeout);
            const std::optional<int> status = WaitExit(pid, closing + kExitTimeout);
            sample.closeToExitMs = Milliseconds(Clock::now() - closing);
            sample.closeToGoneMs = gone ? Milliseconds(*gone - closing) : sample.closeToExitMs;
            if (!status)
                Fail(program + ": did not exit after its window was closed");
            if (*status != 0)
                Fail(program + ": ended with " + DescribeStatus(*status));
        } else {
            rusage ignored {};
            tuvo::bench::WaitChild(pid, Clock::now(), ignored);
            Fail(program + ": no window was drawn within the time limit");
        }
        for (const auto &[window, damage] : damages_)
            xcb_damage_destroy(connection_, damage);
        damages_.clear();
        xcb_flush(connection_);
        return sample;
    }

private:
    struct Shown
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        Clock::time_point firstPaint;
        Clock::time_point lastPaint;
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

    // A window of more than a pixel each way: Wine gives the zero-size application window one
    // pixel.
    bool Sized(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, FreeDeleter> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        return geometry && geometry->width > 1 && geometry->height > 1;
    }

    // The program's top-level windows are made as children of the root window, before the
    // window manager frames them; from then on their own structure events and damage are
    // watched.
    std::optional<Shown> WaitShown(Clock::time_point deadline)
    {
        std::optional<Shown> shown;
        xcb_window_t form = XCB_WINDOW_NONE;
        const int fd = xcb_get_file_descriptor(connection_);
        for (;;) {
            Event event(xcb_poll_for_event(connection_));
            if (!event) {
                if (xcb_connection_has_error(connection_) != 0)
                    Fail("lost the connection to the X server");
                const auto now = Clock::now();
                const auto until
                    = shown ? std::min(deadline, shown->lastPaint + kSettle) : deadline;
                if (now >= until)
                    break;
                const auto left
                    = std::chrono::duration_cast<std::chrono::microseconds>(until - now);
                pollfd p {fd, POLLIN, 0};
                poll(&p, 1, static_cast<int>(left.count() / 1000 + 1));
                continue;
            }
            const auto now = Clock::now();
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto e = EventAs<xcb_create_notify_event_t>(*event);
                if (e.parent == root_ && e.override_redirect == 0) {
                    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(connection_, e.window, XCB_CW_EVENT_MASK, &mask);
                    const xcb_damage_damage_t damage = xcb_generate_id(connection_);
                    xcb_damage_create(connection_, damage, e.window,
                                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                    damages_.emplace_back(e.window, damage);
                    xcb_flush(connection_);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                const auto e = EventAs<xcb_map_notify_event_t>(*event);
                if (form == XCB_WINDOW_NONE && e.event == e.window && Tracked(e.window)
                    && Sized(e.window))
                    form = e.window;
            } else if (type == damageEvent_) {
                const auto e = EventAs<xcb_damage_notify_event_t>(*event);
                if (form != XCB_WINDOW_NONE && e.drawable == form) {
                    if (!shown)
                        shown = Shown {form, now, now};
                    shown->lastPaint = now;
                }
            }
        }
        return shown;
    }

    bool Tracked(xcb_window_t window) const
    {
        return std::ranges::any_of(damages_, [window](const auto &d) { return d.first == window; });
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

    // When the window leaves the screen: unmapped (hidden, or destroyed by the program) or
    // destroyed (with the process's connection).
    std::optional<Clock::time_point> WaitGone(xcb_window_t window, Clock::time_point deadline)
    {
        const int fd = xcb_get_file_descriptor(connection_);
        for (;;) {
            Event event(xcb_poll_for_event(connection_));
            if (!event) {
                if (xcb_connection_has_error(connection_) != 0)
                    Fail("lost the connection to the X server");
                const auto now = Clock::now();
                if (now >= deadline)
                    return std::nullopt;
                const auto left
                    = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
                pollfd p {fd, POLLIN, 0};
                poll(&p, 1, static_cast<int>(left.count() + 1));
                continue;
            }
            const int type = event->response_type & 0x7f;
            if (type == XCB_UNMAP_NOTIFY
                && EventAs<xcb_unmap_notify_event_t>(*event).window == window)
                return Clock::now();
            if (type == XCB_DESTROY_NOTIFY
                && EventAs<xcb_destroy_notify_event_t>(*event).window == window)
                return Clock::now();
        }
    }

    // The exit as it happens, through a process file descriptor rather than by polling.
    static std::optional<int> WaitExit(pid_t pid, Clock::time_point deadline)
    {
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (pidfd >= 0) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p {pidfd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
            close(pidfd);
        }
        rusage ignored {};
        return tuvo::bench::WaitChild(pid, deadline, ignored);
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int damageEvent_ = 0;
    xcb_atom_t wmProtocols_ = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow_ = XCB_ATOM_NONE;
    xcb_atom_t wmCheck_ = XCB_ATOM_NONE;
    std::vector<std::pair<xcb_window_t, xcb_damage_damage_t>> damages_;
};

struct Program
{
    std::string path;
    std::string name;
    std::vector<Sample> samples;
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: startup_bench_wine [--rounds N] PROGRAM.exe BASELINE.exe "
                 "[BASELINE.exe ...]\n");
    return 2;
}

template<typename Field> std::vector<double> Column(const Program &program, Field field)
{
    std::vector<double> values;
    for (const Sample &s : program.samples)
        values.push_back(static_cast<double>(s.*field));
    return values;
}

// The program against each baseline; the target is against the first.
template<typename Field>
void Report(const char *what, const char *unit, const std::vector<Program> &programs, Field field,
            std::optional<double> target)
{
    std::vector<double> medians;
    for (const Program &program : programs) {
        const std::vector<double> values = Column(program, field);
        const auto [low, high] = Quartiles(values);
        medians.push_back(Median(values));
        std::printf("  %-28s %10.1f %s median (middle half %.1f..%.1f)\n", program.name.c_str(),
                    medians.back(), unit, low, high);
    }
    for (std::size_t b = 1; b < programs.size(); ++b) {
        std::vector<double> ratios;
        for (std::size_t r = 0; r < programs[0].samples.size(); ++r)
            ratios.push_back(static_cast<double>(programs[0].samples[r].*field)
                             / static_cast<double>(programs[b].samples[r].*field));
        const auto [low, high] = Quartiles(ratios);
        const double ratio = medians[0] / medians[b];
        std::printf("  %s against %s: %.3fx (round ratios: median %.3fx, middle half "
                    "%.3f..%.3f)",
                    what, programs[b].name.c_str(), ratio, Median(ratios), low, high);
        if (b == 1 && target)
            std::printf("; target %.2fx %s", *target, ratio <= *target ? "met" : "missed");
        std::printf("\n");
    }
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
            const std::filesystem::path path = std::filesystem::absolute(arg);
            programs.push_back({path.string(), path.filename().string(), {}});
        }
    }
    if (programs.size() < 2)
        return Usage();
    for (std::size_t b = 1; b < programs.size(); ++b) {
        if (programs[b].name == programs[0].name)
            programs[b].name += " (baseline)";
    }

    XServer server;
    Watcher watcher(server.Display());
    TempDir prefix;
    WineEnvironment environment(server.Display(), prefix.Path());

    const pid_t wm = Spawn({"openbox", "--sm-disable"}, environment.Pointers());
    const auto wmDeadline = Clock::now() + 30s;
    while (!watcher.WindowManagerRunning()) {
        if (Clock::now() >= wmDeadline)
            Fail("openbox did not start");
        std::this_thread::sleep_for(20ms);
    }
    // The prefix is made once, and its server stays up between the runs, as on a desktop where
    // Wine is in use.
    RunToEnd({"wineserver", "-p"}, environment.Pointers());
    RunToEnd({"wine", "cmd", "/c", "exit"}, environment.Pointers());

    int status = 0;
    try {
        // The first start of each warms the caches; it is not counted.
        for (Program &program : programs)
            watcher.Run(program.path, environment.Pointers());
        for (int round = 0; round < rounds; ++round) {
            for (Program &program : programs)
                program.samples.push_back(watcher.Run(program.path, environment.Pointers()));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "startup_bench_wine: %s\n", e.what());
        status = 1;
    }
    RunToEnd({"wineserver", "-k"}, environment.Pointers());
    kill(wm, SIGTERM);
    rusage ignored {};
    tuvo::bench::WaitChild(wm, Clock::now() + 10s, ignored);
    if (status != 0)
        return status;

    std::printf("Start-up under Wine on Xvfb %s with openbox, %d interleaved rounds\n",
                server.Display().c_str(), rounds);
    std::printf("%s against %s", programs[0].name.c_str(), programs[1].name.c_str());
    for (std::size_t b = 2; b < programs.size(); ++b)
        std::printf(" and %s", programs[b].name.c_str());
    std::printf("\nexec to first paint (the first pixels)\n");
    Report("first paint", "ms", programs, &Sample::firstPaintMs, 1.10);
    std::printf("exec to the last paint before it settles (%lld ms without drawing)\n",
                static_cast<long long>(kSettle.count()));
    Report("complete", "ms", programs, &Sample::completeMs, 1.10);
    std::printf("private memory once complete\n");
    Report("private memory", "KiB", programs, &Sample::privateKiB, 1.15);
    std::printf("close request to the window leaving the screen\n");
    Report("close to gone", "ms", programs, &Sample::closeToGoneMs, std::nullopt);
    std::printf("close request to exit\n");
    Report("close to exit", "ms", programs, &Sample::closeToExitMs, 1.25);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        return Main(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "startup_bench_wine: %s\n", e.what());
        return 1;
    }
}
