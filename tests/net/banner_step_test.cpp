#include "app/banner_step.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <string>
#include <thread>

#include "platform/http_client.h"
#include "tests/support/raw_http_listener.h"

namespace lodexa {
namespace {

using testing::HttpResponse;
using testing::RawConnection;
using testing::RawHttpListener;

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

TEST(BannerStepTest, ShowsAndPlaysAnAnimatedBannerWhileTheWindowLives) {
    RawHttpListener listener(SlowlySending(kAnimatedGif));
    QLabel picture;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] { ++ticks; });
    timer.start(5);

    ShowBanner(&picture, listener.Url("/gg/gg.gif"));

    EXPECT_GT(ticks, 0);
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

    ShowBanner(&picture, listener.Url("/gg/gg.gif"));

    EXPECT_EQ(picture.movie(), nullptr);
    EXPECT_TRUE(picture.pixmap().isNull());
    EXPECT_TRUE(picture.findChildren<QMovie*>().isEmpty());
}

// The window closes (with its picture box) while the banner downloads: the
// download ends and the step leaves the destroyed box alone.
TEST(BannerStepTest, WindowClosedDuringTheDownload) {
    RawHttpListener listener(SlowlySending(kAnimatedGif));
    QPointer<QLabel> picture = new QLabel;
    QTimer::singleShot(0, [&] {
        delete picture.data();
        AbandonDownloads();
    });

    ShowBanner(picture.data(), listener.Url("/gg/gg.gif"));
    AllowDownloads();

    EXPECT_TRUE(picture.isNull());
}

}  // namespace
}  // namespace lodexa
