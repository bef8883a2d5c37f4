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
#include "process.h"
#include "statistics.h"
#include "watcher.h"
#include "xserver.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using tuvo::bench::ChildEnvironment;
using tuvo::bench::Median;
using tuvo::bench::Quartiles;
using tuvo::bench::Sample;
using tuvo::bench::TempDir;
using tuvo::bench::Watcher;
using tuvo::bench::XServer;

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
    const double shownTarget = 1.03;
    const double rssTarget = 1.01;
    const double shownRatio = shown[0] / shown[1];
    const double rssRatio = rss[0] / rss[1];
    const auto [shownLow, shownHigh] = Quartiles(pairedShown);
    const auto [rssLow, rssHigh] = Quartiles(pairedRss);
    std::printf(
        "%s / %s: exec to exposed %.3fx (round ratios: median %.3fx, middle half "
        "%.3f..%.3f), peak RSS %.3fx (round ratios: median %.3fx, middle half %.3f..%.3f)\n",
        programs[0].name.c_str(), programs[1].name.c_str(), shownRatio, Median(pairedShown),
        shownLow, shownHigh, rssRatio, Median(pairedRss), rssLow, rssHigh);
    std::printf("targets %.2fx and %.2fx: %s\n", shownTarget, rssTarget,
                shownRatio <= shownTarget && rssRatio <= rssTarget ? "met" : "missed");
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
