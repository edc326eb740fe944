#pragma once
// The texts of the status bar's parts: the work list's count, the company
// list's count and what the harvest is doing; the window shows them.

#include <array>
#include <functional>

#include "core/text.h"

namespace lodexa {

class StatusTexts {
public:
    // Called with the part whose text was set.
    using Listener = std::function<void(int part)>;

    void SetListener(Listener listener) { listener_ = std::move(listener); }

    // Parts 0 to 2; any other part is ignored.
    void SetStatusText(int part, const Text& text) {
        if (part < 0 || part >= static_cast<int>(texts_.size())) return;
        texts_[part] = text;
        if (listener_) listener_(part);
    }
    const Text& StatusText(int part) const { return texts_.at(part); }

private:
    std::array<Text, 3> texts_;
    Listener listener_;
};

}  // namespace lodexa
