#include "harvest/site_watch.h"

#include "net/readable_page.h"

namespace lodexa {

bool PageAnswers(const PageFetch& fetch, const Text& url) {
    PageDownload download = fetch(url);
    MakeReadable(download);
    return download.failure == DownloadFailure::None;
}

}  // namespace lodexa
