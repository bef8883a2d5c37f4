#pragma once

#include <string>
#include <string_view>

// What the application object does around the handlers that does not depend on a window
// system: the title it derives, and the text of the box that reports an error.

namespace tuvo {

// "C:\Tools\MyCalc.Beta.exe" and "/usr/bin/MyCalc.Beta" give "Mycalc": the file name without its
// folder, cut at its first ".", lower-cased after the first character.
std::string ApplicationTitle(std::string_view executablePath);

// The message with "." appended unless it is empty or already ends in a character whose code is
// "." (46) or below.
std::string ErrorBoxText(std::string_view message);

// Runs one of the form's handlers for the window layer. An exception leaving it must not unwind
// into the window system's own frames: it ends here, and `report` receives its message.
//
// One handler at a time: a call that arrives while another handler, or the report of its error,
// is still running is dropped, handler and report alike. A modal box runs an event loop of its
// own, and window systems deliver events into it that its modality does not stop (a click that
// was queued before the box appeared, an action of assistive technology).
template<typename Handler, typename Report>
void CallHandler(Handler &&handler, Report &&report) noexcept;

} // namespace tuvo

#include "conversion.h"

#include <exception>

namespace tuvo {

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
