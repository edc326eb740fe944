#pragma once
// The keywords "搜  索" harvests one after another, each to its end, and the
// one it stands at. A single keyword is no queue: the keyword box alone says
// what is searched.

#include <algorithm>
#include <vector>

#include "core/text.h"

namespace lodexa {

class KeywordQueue {
public:
    // `keywords` in the order given, standing at `position`.
    void Set(std::vector<Text> keywords, int position = 0) {
        keywords_ = std::move(keywords);
        position_ =
            keywords_.empty() ? 0 : std::clamp(position, 0, static_cast<int>(keywords_.size()) - 1);
    }
    void Forget() { Set({}); }

    // More than one keyword.
    bool Active() const { return keywords_.size() > 1; }
    const std::vector<Text>& Keywords() const { return keywords_; }
    int Size() const { return static_cast<int>(keywords_.size()); }
    int Position() const { return position_; }
    const Text& Current() const { return keywords_[static_cast<std::size_t>(position_)]; }
    bool AtLast() const { return position_ + 1 >= Size(); }

    // Goes on to the next keyword; false at the last.
    bool Advance() {
        if (AtLast()) return false;
        ++position_;
        return true;
    }
    void Restart() { position_ = 0; }

private:
    std::vector<Text> keywords_;
    int position_ = 0;
};

}  // namespace lodexa
