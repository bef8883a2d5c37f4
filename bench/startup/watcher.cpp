/*
 * Measures one program start at a time over a single X connection. The constructor subscribes to
 * the root window's events; each run then empties the event queue, spawns the program, waits for
 * its window's map and exposure, asks the window to close and reaps the child. Times are taken on
 * this side, when an event is read, and compared with a clock reading made just before the spawn.
 */
#include "watcher.h"

#include "xcbevent.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

namespace tuvo::bench {

using namespace std::chrono_literals;

namespace {

constexpr auto kShowTimeout = 30s;
constexpr auto kExitTimeout = 30s;

} // namespace

Watcher::Watcher(const std::string &display)
{
    int screenNumber = 0;
    connection_ = xcb_connect(display.c_str(), &screenNumber);
    // xcb_connect returns a connection object even on failure, so the error has to be asked for.
    if (xcb_connection_has_error(connection_) != 0)
        Fail("cannot connect to " + display);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;
    // This mask makes the server report the creation and mapping of the root's direct children.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    wmProtocols_ = Atom("WM_PROTOCOLS");
    wmDeleteWindow_ = Atom("WM_DELETE_WINDOW");
    xcb_flush(connection_);
}

Watcher::~Watcher()
{
    xcb_disconnect(connection_);
}

// The checks on the outcome come after WaitChild, so a start without a window is reported only
// once its child is reaped.
Sample Watcher::Run(const std::string &program, std::vector<char *> &envp)
{
    // Events left from an earlier run could otherwise pass for this program's window.
    Drain();
    std::string path = program;
    std::vector<char *> argv = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    // Read before the spawn, so creating the process counts towards the time.
    const auto start = Clock::now();
    const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // posix_spawn returns its error instead of setting errno, which FailErrno reads.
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
    // With the map at 212.0 ms and the exposure at 212.4 ms, shownMs is 212.4 and the lag 0.4;
    // with no exposure seen, shownMs is 212.0 and the lag stays empty.
    sample.shownMs = Milliseconds(shown.exposed.value_or(*shown.mapped) - start);
    if (shown.exposed)
        sample.exposeAfterMapMs = Milliseconds(*shown.exposed - *shown.mapped);
    sample.peakRssKiB = usage.ru_maxrss;
    return sample;
}

// The 0 lets the server create the atom if no client has used the name yet. Waiting for the reply
// costs a round trip, spent in the constructor and not in a timed run.
xcb_atom_t Watcher::Atom(const char *name)
{
    const auto cookie
        = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(
        xcb_intern_atom_reply(connection_, cookie, nullptr));
    if (!reply)
        Fail(std::string("cannot intern ") + name);
    return reply->atom;
}

void Watcher::Drain()
{
    while (Event(xcb_poll_for_event(connection_))) { }
}

// Asks for the new top-level's Expose events. If the window is already viewable by the time the
// server has handled that, its first exposure may have gone by unseen. That is harmless: without
// a window manager the server exposes a window in the same request that maps it, and the map is
// always seen, on the root window.
bool Watcher::Track(xcb_window_t window)
{
    const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    // The server handles one client's requests in order, so a reply of unmapped proves that the
    // mask was set before the map. A missing reply, as for a window already destroyed, counts as
    // untracked.
    const auto cookie = xcb_get_window_attributes(connection_, window);
    std::unique_ptr<xcb_get_window_attributes_reply_t, FreeDeleter> reply(
        xcb_get_window_attributes_reply(connection_, cookie, nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_UNMAPPED;
}

Watcher::Shown Watcher::WaitShown(Clock::time_point deadline)
{
    Shown shown;
    std::vector<xcb_window_t> tracked;
    std::vector<xcb_window_t> untracked;
    const int fd = xcb_get_file_descriptor(connection_);
    // Once the map is seen, the exposure is waited for only if Track was in time to ask for it.
    while (!shown.mapped || (shown.exposureVisible && !shown.exposed)) {
        Event event(xcb_poll_for_event(connection_));
        if (!event) {
            if (xcb_connection_has_error(connection_) != 0)
                Fail("lost the connection to the X server");
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // The remainder is cut to whole milliseconds: 0.6 ms left becomes 0 and ends the wait.
            if (left.count() <= 0)
                break;
            pollfd p {fd, POLLIN, 0};
            // The result can be ignored, since the loop looks at the queue, the connection and the
            // deadline again.
            poll(&p, 1, static_cast<int>(left.count()));
            continue;
        }
        const auto now = Clock::now();
        // The top bit marks events sent by another client; without it 147 becomes 19, a plain
        // MapNotify.
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto e = EventAs<xcb_create_notify_event_t>(*event);
            // Override-redirect windows, such as menus and tooltips, bypass window managers and
            // are not counted.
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
            // A tracked window also reports its map on itself, so only the root's copy is taken.
            // Later windows do not replace the first.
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
    // After a timeout the result may be empty, or hold a map without its exposure.
    return shown;
}

void Watcher::Close(xcb_window_t window)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wmProtocols_;
    message.data.data32[0] = wmDeleteWindow_;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // xcb_send_event reads 32 bytes whatever the event's type, so the message is copied into a
    // zeroed buffer of that size.
    char bytes[32] {};
    static_assert(sizeof message <= sizeof bytes);
    std::memcpy(bytes, &message, sizeof message);
    // With an empty event mask the message goes to the client that created the window.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, bytes);
    // Nothing else uses the connection while the child is awaited, so an unflushed request could
    // stay in the buffer.
    xcb_flush(connection_);
}

} // namespace tuvo::bench
