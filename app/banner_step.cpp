#include "app/banner_step.h"

#include <QBuffer>
#include <QByteArray>
#include <QLabel>
#include <QMovie>
#include <QPointer>

#include "app/maker_site.h"
#include "net/banner_fetcher.h"

namespace lodexa {

void RunBannerStep(QLabel* picture) {
    ShowBanner(picture, MakerBannerImage());
}

void ShowBanner(QLabel* picture, std::string_view url) {
    const QPointer<QLabel> box(picture);
    const ByteText bytes = BannerFetcher(url);
    if (box.isNull()) return;

    // The movie reads its frames from the buffer for as long as it plays, so
    // the buffer is the movie's child and goes with it.
    auto* movie = new QMovie(box.data());
    auto* buffer = new QBuffer(movie);
    buffer->setData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    buffer->open(QIODevice::ReadOnly);
    movie->setDevice(buffer);
    if (!movie->isValid()) {
        delete movie;
        box->clear();
        return;
    }
    movie->jumpToFrame(0);
    box->setMovie(movie);
    if (movie->frameCount() > 1) movie->start();
}

}  // namespace lodexa
