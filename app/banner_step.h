#pragma once
// The last step of start-up: the maker's banner downloaded into `图片框1`.

#include <string_view>

#include "platform/work_lane.h"

class QLabel;

namespace lodexa {

// Shows the banner at "/gg/gg.gif" on the maker's web server in `picture`.
void RunBannerStep(WorkLane& lane, QLabel* picture);

// Downloads the image at `url` on `lane` and shows it in `picture`, playing it
// when it is animated; bytes that are no image leave the box empty. The lane
// belongs to the box's window, so the box is there when the image arrives.
void ShowBanner(WorkLane& lane, QLabel* picture, std::string_view url);

}  // namespace lodexa
