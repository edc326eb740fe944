#pragma once
// The demo directory, started on a free port for one test.

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "demo/demo_site.h"
#include "tests/support/sockets.h"

namespace lodexa::testing {

class DemoDirectory {
public:
    // Idle kept connections close at once (on Windows after a second), so
    // stopping the site never waits long for one that a test's thread still holds.
    explicit DemoDirectory(demo::SiteOptions options = {}) : site_(WithoutIdleKeepAlive(options)) {
        EXPECT_TRUE(site_.Start());
    }
    ~DemoDirectory() { site_.Stop(); }

    demo::DemoSite& Site() { return site_; }
    Text Host() const { return "127.0.0.1:" + std::to_string(site_.Port()); }
    Text CompanyUrl(int id) const {
        return "http://" + Host() + "/company/" + std::to_string(id) + ".html";
    }

private:
    static demo::SiteOptions WithoutIdleKeepAlive(demo::SiteOptions options) {
        options.keepAlive = std::chrono::seconds(kIdleKeepAliveSeconds);
        return options;
    }

    demo::DemoSite site_;
};

}  // namespace lodexa::testing
