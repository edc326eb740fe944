/*
 * Runs ParseCommandLine over a table of argument lists. Each row either is accepted and lists the
 * port and demo-site settings it should yield, or is rejected with a non-empty error. Fields a row
 * leaves out keep the defaults set in the case struct.
 */
#include "demo/command_line.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tests/support/case_name.h"

namespace lodexa::demo {
namespace {

// The member defaults are the values expected when an option is absent. Rows list positional
// values only up to the last one they change.
struct CommandLineCase {
    const char* name;
    std::vector<std::string_view> arguments;
    bool accepted;
    int port = kDefaultPort;
    int latencyMs = 0;
    int companies = kDefaultCompanyCount;
    int outageAfterPages = 0;
    // The outage length in milliseconds expected when --outage-ms isn't given.
    int outageMs = 10000;
    int dropEvery = 0;
    bool printRequests = false;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// A rejected row checks only that some error text came back. keepRequestLog is expected false in
// every row, because --log-requests sets printRequests instead.
TEST_P(CommandLineTest, ReadsOptionsOrSaysWhatIsWrong) {
    const CommandLineCase& row = GetParam();
    std::string error;
    const auto line = ParseCommandLine(row.arguments, error);
    ASSERT_EQ(line.has_value(), row.accepted) << error;
    if (!line) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(line->port, row.port);
    EXPECT_EQ(line->site.latency.count(), row.latencyMs);
    EXPECT_EQ(line->site.companyCount, row.companies);
    EXPECT_FALSE(line->site.keepRequestLog);
    EXPECT_EQ(line->site.outageAfterPages, row.outageAfterPages);
    EXPECT_EQ(line->site.outageLength.count(), row.outageMs);
    EXPECT_EQ(line->site.dropEvery, row.dropEvery);
    EXPECT_EQ(line->site.printRequests, row.printRequests);
}

// Values may come as "--name value" or "--name=value", and a repeated option keeps its last value.
// Port 0 is accepted but 65536 is not. A negative latency or drop count, zero companies, a missing
// value, an empty host or an unknown option is refused.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(CommandLineCase{"defaults", {}, true},
                      CommandLineCase{"all_options",
                                      {"--port", "0", "--latency-ms=250", "--companies", "40"},
                                      true,
                                      0,
                                      250,
                                      40},
                      CommandLineCase{
                          "last_one_wins", {"--port=9000", "--port", "9001"}, true, 9001},
                      CommandLineCase{"misbehaving_site",
                                      {"--outage-after-pages", "3", "--outage-ms=500",
                                       "--drop-every", "7", "--log-requests"},
                                      true,
                                      kDefaultPort,
                                      0,
                                      kDefaultCompanyCount,
                                      3,
                                      500,
                                      7,
                                      true},
                      CommandLineCase{"negative_drop", {"--drop-every", "-2"}, false},
                      CommandLineCase{"port_out_of_range", {"--port", "65536"}, false},
                      CommandLineCase{"port_not_a_number", {"--port", "80x"}, false},
                      CommandLineCase{"negative_latency", {"--latency-ms", "-1"}, false},
                      CommandLineCase{"no_companies", {"--companies", "0"}, false},
                      CommandLineCase{"value_missing", {"--companies"}, false},
                      CommandLineCase{"empty_host", {"--host="}, false},
                      CommandLineCase{"unknown_option", {"--verbose"}, false}),
    lodexa::testing::CaseName());

}  // namespace
}  // namespace lodexa::demo
