#pragma once
// The last step of start-up: the maker's banner downloaded into `图片框1`.

#include <string_view>

class QLabel;

namespace lodexa {

// Shows the banner at "/gg/gg.gif" on the maker's web server in `picture`.
void RunBannerStep(QLabel* picture);

// Downloads the image at `url` and shows it in `picture`, playing it when it is
// animated; bytes that are no image leave the box empty. Events are processed
// during the download, so the window may close meanwhile: a box that is gone
// by then is left alone.
void ShowBanner(QLabel* picture, std::string_view url);

}  // namespace lodexa
