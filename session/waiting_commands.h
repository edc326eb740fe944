#pragma once
// Commands chosen while a harvest step is under way wait until it has
// applied. Each waits at most once, however often it is chosen, and they run
// in the order first chosen.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace lodexa {

enum class WaitingCommand { Clear, TextExport, SpreadsheetExport, WorkbookExport };

class WaitingCommands {
public:
    // Queues `run` as `command`; false, and nothing queued, when it waits already.
    bool Add(WaitingCommand command, std::function<void()> run) {
        auto same = [command](const auto& waiting) { return waiting.first == command; };
        if (std::any_of(queue_.begin(), queue_.end(), same)) return false;
        queue_.emplace_back(command, std::move(run));
        return true;
    }

    bool Empty() const { return queue_.empty(); }

    // Every waiting command, in order; none waits afterwards.
    std::vector<std::function<void()>> TakeAll() {
        std::vector<std::function<void()>> runs;
        for (auto& waiting : std::exchange(queue_, {}))
            runs.push_back(std::move(waiting.second));
        return runs;
    }

    void Clear() { queue_.clear(); }

private:
    std::vector<std::pair<WaitingCommand, std::function<void()>>> queue_;
};

}  // namespace lodexa
