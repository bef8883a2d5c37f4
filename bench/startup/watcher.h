#pragma once

#include "process.h"

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

namespace tuvo::bench {

struct Sample
{
    double shownMs = 0;
    std::optional<double> exposeAfterMapMs; // when the exposure was seen
    long peakRssKiB = 0;
};

// Starts a program on the X server and watches the root window for its first top-level window
// being mapped and exposed, then closes that window as a window manager would.
class Watcher
{
public:
    explicit Watcher(const std::string &display);
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;
    ~Watcher();

    // One start of the program, from exec to its first top-level window being exposed.
    Sample Run(const std::string &program, std::vector<char *> &envp);

private:
    struct Shown
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::optional<Clock::time_point> mapped;
        std::optional<Clock::time_point> exposed;
        bool exposureVisible = false;
    };

    xcb_atom_t Atom(const char *name);
    void Drain();
    bool Track(xcb_window_t window);
    Shown WaitShown(Clock::time_point deadline);
    void Close(xcb_window_t window);

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t wmProtocols_ = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow_ = XCB_ATOM_NONE;
};

} // namespace tuvo::bench
