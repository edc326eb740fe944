#pragma once
// The demo directory, started on a free port for one test, and the GBK form of
// its UTF-8 texts as the program holds them.

#include <gtest/gtest.h>

#include <string>

#include "demo/demo_site.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "tests/support/sockets.h"

namespace lodexa::testing {

inline Text GbkFromUtf8(const std::string& text) {
    return FromUtf16(ToUtf16(text, CodePage::Utf8), CodePage::Gbk);
}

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
