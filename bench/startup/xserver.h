#pragma once

#include <sys/types.h>

#include <string>

namespace tuvo::bench {

// A private Xvfb on a display number it picks itself (-displayfd), so that nothing else on the
// machine is disturbed. -terminate ends it when its last client, this runner, goes away, even if
// the runner dies without running its destructors.
class XServer
{
public:
    XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer();

    const std::string &Display() const { return display_; }

private:
    void Stop();

    pid_t pid_ = 0;
    std::string display_;
};

} // namespace tuvo::bench
