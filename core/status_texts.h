#pragma once
// The texts of the status bar's parts: the work list's count, the company
// list's count and what the harvest is doing; the window shows them.

#include <array>
#include <functional>

#include "core/text.h"

namespace lodexa {

enum class StatusPart { WorkCount, CompanyCount, Progress };

class StatusTexts {
public:
    // Called with the part whose text was set.
    using Listener = std::function<void(StatusPart part)>;

    void SetListener(Listener listener) { listener_ = std::move(listener); }

    void SetStatusText(StatusPart part, const Text& text) {
        texts_[Index(part)] = text;
        if (listener_) listener_(part);
    }
    const Text& StatusText(StatusPart part) const { return texts_[Index(part)]; }

private:
    static std::size_t Index(StatusPart part) { return static_cast<std::size_t>(part); }

    std::array<Text, 3> texts_;
    Listener listener_;
};

}  // namespace lodexa
