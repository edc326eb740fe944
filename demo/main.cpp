// lodexa-demo: runs the demo directory until it is interrupted.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo/command_line.h"
#include "demo/demo_site.h"
#include "demo/stop_signal.h"

int main(int argc, char** argv) {
    using namespace lodexa::demo;
    // Skips the program's name, so the parser sees only the user's arguments.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(arguments, error);
    // A rejected command line prints the parser's message and the usage to standard error and
    // exits with 2; asking for help prints the usage to standard output and exits with 0.
    if (!line) {
        std::fprintf(stderr, "lodexa-demo: %s\n%s", error.c_str(), std::string(kUsage).c_str());
        return 2;
    }
    if (line->help) {
        std::fputs(std::string(kUsage).c_str(), stdout);
        return 0;
    }

    // Must come before the site starts its threads, so they inherit the blocked stop signals.
    PrepareForStop();

    DemoSite site(line->site);
    if (!site.Start(line->host, line->port)) {
        std::fprintf(stderr, "lodexa-demo: cannot listen on %s port %d\n", line->host.c_str(),
                     line->port);
        return 1;
    }
    // Prints the port the running site reports, not the one the command line gave.
    std::printf("lodexa-demo: %d companies at http://%s:%d/\n", line->site.companyCount,
                line->host.c_str(), site.Port());
    // Flushed so the line appears at once even when standard output is buffered, as it is for a
    // pipe.
    std::fflush(stdout);

    WaitForStop();
    site.Stop();
    return 0;
}
