#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tuvo::bench {

// What xcb hands out is the caller's to free().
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

} // namespace tuvo::bench
