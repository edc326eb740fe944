#include "app/banner_step.h"

#include <QBuffer>
#include <QByteArray>
#include <QLabel>
#include <QMovie>

#include <string>

#include "app/maker_site.h"
#include "net/banner_fetcher.h"

namespace lodexa {

void RunBannerStep(WorkLane& lane, QLabel* picture) {
    ShowBanner(lane, picture, MakerBannerImage());
}

void ShowBanner(WorkLane& lane, QLabel* picture, std::string_view url) {
    lane.RunThenApply(
        [url = std::string(url)] { return BannerFetcher(url); },
        [picture](const ByteText& bytes) {
            // The movie reads its frames from the buffer for as long as
            // it plays, so the buffer is the movie's child and goes with it.
            auto* movie = new QMovie(picture);
            auto* buffer = new QBuffer(movie);
            buffer->setData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
            buffer->open(QIODevice::ReadOnly);
            movie->setDevice(buffer);
            if (!movie->isValid()) {
                delete movie;
                picture->clear();
                return;
            }
            movie->jumpToFrame(0);
            picture->setMovie(movie);
            if (movie->frameCount() > 1) movie->start();
        });
}

}  // namespace lodexa
