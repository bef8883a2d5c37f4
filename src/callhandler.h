#pragma once

#include "conversion.h"
#include "errorboxtext.h"

#include <exception>
#include <string>

namespace tuvo {

// Runs one of the form's handlers for the window layer. An exception leaving it must not unwind
// into the window system's own frames: it ends here, and `report` receives its message.
//
// One handler at a time: a call that arrives while another handler, or the report of its error,
// is still running is dropped, handler and report alike. A modal box runs an event loop of its
// own, and window systems deliver events into it that its modality does not stop (a click that
// was queued before the box appeared, an action of assistive technology).
template<typename Handler, typename Report>
void CallHandler(Handler &&handler, Report &&report) noexcept;

namespace detail {

// Marks a handler as running for as long as it lives; made only when none is.
class THandlerScope
{
public:
    static bool Running() noexcept { return running_; }

    THandlerScope() noexcept { running_ = true; }
    THandlerScope(const THandlerScope &) = delete;
    THandlerScope &operator=(const THandlerScope &) = delete;
    ~THandlerScope() { running_ = false; }

private:
    // Everything runs on the one thread of the message loop.
    inline static bool running_ = false;
};

} // namespace detail

template<typename Handler, typename Report>
void CallHandler(Handler &&handler, Report &&report) noexcept
{
    if (detail::THandlerScope::Running())
        return;
    const detail::THandlerScope scope;
    std::string message;
    try {
        handler();
        return;
    } catch (const Exception &e) {
        message = e.Message();
    } catch (const std::exception &e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    report(ErrorBoxText(message));
}

} // namespace tuvo
