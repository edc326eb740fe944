// Start-up to a mapped window, side by side: starts each of two programs in
// turn on the X display of $DISPLAY (A B A B ...), times each from the start
// of its process to the moment the X server maps its first top-level window,
// then ends it. Prints the median of each and the median of the ratios A/B
// taken pair by pair, which holds when the machine's speed drifts.
//
//   startup_bench [--kept-home] ROUNDS PROGRAM_A PROGRAM_B
//
// Each program runs with HOME set to a fresh empty folder, so that every
// round is a first start. With --kept-home each program keeps one folder of
// its own across its rounds, made by the first round, which is not counted:
// every counted round is a later start, as a user's are after the first.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Starts `program` with HOME in `home`, its output thrown away.
pid_t Start(const char* program, const std::string& home) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("HOME", home.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Seconds from the start of `program` with HOME in `home` until a top-level
// window is mapped; negative when it exits or 30 s pass first.
double TimeToMappedWindow(xcb_connection_t* x, const char* program, const std::string& home) {
    const Clock::time_point start = Clock::now();
    const pid_t child = Start(program, home);
    double seconds = -1;
    while (seconds < 0 && Clock::now() - start < std::chrono::seconds(30)) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (event == nullptr) {
            if (waitpid(child, nullptr, WNOHANG) == child) return -1;
            usleep(200);
            continue;
        }
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        std::free(event);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return seconds;
}

// A home folder for `name`, emptied first unless `kept`.
std::string HomeFolder(const std::string& name, bool kept) {
    const std::string home = std::filesystem::temp_directory_path() / ("startup_bench_" + name);
    if (!kept) std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    return home;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const bool keptHome = argc == 5 && std::string(argv[1]) == "--kept-home";
    if (argc != 4 && !keptHome) {
        std::fprintf(stderr, "usage: startup_bench [--kept-home] ROUNDS PROGRAM_A PROGRAM_B\n");
        return EXIT_FAILURE;
    }
    if (keptHome) ++argv;
    const int rounds = std::max(1, std::atoi(argv[1]));
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "startup_bench: no X display\n");
        return EXIT_FAILURE;
    }
    // Top-level windows are the root's children: their mapping is reported here.
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<double> a;
    std::vector<double> b;
    std::vector<double> ratios;
    for (int round = 0; round <= rounds; ++round) {
        const bool kept = keptHome && round > 0;
        const double first = TimeToMappedWindow(x, argv[2], HomeFolder("a", kept));
        const double second = TimeToMappedWindow(x, argv[3], HomeFolder("b", kept));
        if (first < 0 || second < 0) {
            std::fprintf(stderr, "startup_bench: a program showed no window\n");
            return EXIT_FAILURE;
        }
        // The first round warms the caches (and makes the kept homes) and is not counted.
        if (round == 0) continue;
        a.push_back(first);
        b.push_back(second);
        ratios.push_back(first / second);
    }
    std::printf("%d rounds, medians: A %.3f s (%.3f to %.3f), B %.3f s (%.3f to %.3f), A/B %.2f\n",
                rounds, Median(a), *std::min_element(a.begin(), a.end()),
                *std::max_element(a.begin(), a.end()), Median(b),
                *std::min_element(b.begin(), b.end()), *std::max_element(b.begin(), b.end()),
                Median(ratios));
    xcb_disconnect(x);
    return EXIT_SUCCESS;
}
