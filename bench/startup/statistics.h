#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace tuvo::bench {

template<typename T> T Median(std::vector<T> values)
{
    std::ranges::sort(values);
    const std::size_t n = values.size();
    if (n % 2 == 1)
        return values[n / 2];
    return (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The first and third quartiles: the spread quoted with a median.
template<typename T> std::pair<T, T> Quartiles(std::vector<T> values)
{
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return {values[n / 4], values[std::min(n - 1, (3 * n) / 4)]};
}

} // namespace tuvo::bench
