#include "app/banner_step.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QMovie>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/event_loop.h"
#include "tests/support/raw_http_listener.h"

namespace lodexa {
namespace {

using testing::HttpResponse;
using testing::RawConnection;
using testing::RawHttpListener;
using testing::RunUntil;

// A 1x1 GIF of two frames, black then white, looping.
const char kAnimatedGifBytes[] =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00"
    "\x00\x00\x00\xFF\xFF\xFF"
    "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    "\x21\xF9\x04\x00\x0A\x00\x00\x00"
    "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00"
    "\x21\xF9\x04\x00\x0A\x00\x00\x00"
    "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4C\x01\x00"
    "\x3B";
const std::string kAnimatedGif(kAnimatedGifBytes, sizeof kAnimatedGifBytes - 1);

// Sends the image in pieces with pauses, as a slow server does.
RawHttpListener::Handler SlowlySending(std::string image) {
    return [image = std::move(image)](RawConnection& connection) {
        connection.ReadRequest();
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(image.size()) +
                        "\r\n\r\n");
        for (std::size_t at = 0; at < image.size(); at += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            connection.Send(std::string_view(image).substr(at, 20));
        }
    };
}

TEST(BannerStepTest, ShowsAndPlaysAnAnimatedBanner) {
    RawHttpListener listener(SlowlySending(kAnimatedGif));
    QLabel picture;
    WorkLane lane;

    ShowBanner(lane, &picture, listener.Url("/gg/gg.gif"));
    EXPECT_EQ(picture.movie(), nullptr) << "the download runs beside the window";
    ASSERT_TRUE(RunUntil([&] { return !lane.Busy(); }, 30000));

    ASSERT_NE(picture.movie(), nullptr);
    EXPECT_EQ(picture.movie()->frameCount(), 2);
    EXPECT_EQ(picture.movie()->state(), QMovie::Running);
    EXPECT_EQ(picture.movie()->currentPixmap().size(), QSize(1, 1));
    EXPECT_EQ(listener.Requests().size(), 1u);
}

TEST(BannerStepTest, BytesThatAreNoImageLeaveTheBoxEmpty) {
    RawHttpListener listener(
        RawHttpListener::Replying(HttpResponse("404 Not Found", "", "<html>gone</html>")));
    QLabel picture;
    WorkLane lane;

    ShowBanner(lane, &picture, listener.Url("/gg/gg.gif"));
    ASSERT_TRUE(RunUntil([&] { return !lane.Busy(); }, 30000));

    EXPECT_EQ(picture.movie(), nullptr);
    EXPECT_TRUE(picture.pixmap().isNull());
    EXPECT_TRUE(picture.findChildren<QMovie*>().isEmpty());
}

// The window goes, its lane first, while the banner still comes in a byte at
// a time, which no time-out of the banner ends: the lane abandons the
// download, and nothing is shown in the box that goes with the window.
TEST(BannerStepTest, WindowGoneDuringTheDownload) {
    RawHttpListener trickling([](RawConnection& connection) {
        connection.ReadRequest();
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
        while (connection.Send("G"))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    auto picture = std::make_unique<QLabel>();
    {
        WorkLane lane;
        ShowBanner(lane, picture.get(), trickling.Url("/gg/gg.gif"));
        ASSERT_TRUE(trickling.WaitForRequests(1));
    }
    picture.reset();
    RunUntil([] { return false; }, 100);
    SUCCEED() << "the lane went without waiting for the banner, and applied nothing";
}

}  // namespace
}  // namespace lodexa
