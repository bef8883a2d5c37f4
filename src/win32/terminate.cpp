// What std::terminate calls when an exception escapes, in place of libstdc++'s own: that one
// names the exception's type, and the demangler it needs for that was half of the C++ library
// code in the program. This one says what the exception says, then aborts, as that one does.
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    // A second call means the report itself failed: give up at once.
    static bool terminating = false;
    if (terminating) {
        std::fputs("terminate called recursively\n", stderr);
        std::abort();
    }
    terminating = true;
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            // fputs, not printf: the C library's formatter would bring back most of what the
            // demangler took.
            std::fputs("terminate called after throwing an exception\n  what():  ", stderr);
            std::fputs(e.what(), stderr);
            std::fputs("\n", stderr);
        } catch (...) {
            std::fputs("terminate called after throwing an exception\n", stderr);
        }
    } else {
        std::fputs("terminate called without an active exception\n", stderr);
    }
    std::abort();
}

} // namespace __gnu_cxx
