#pragma once
// Work off the window's thread, brought back to it. A lane runs the work it is
// handed on a thread of its own, one piece at a time in the order handed over,
// and applies each result on the thread that made the lane, in the same order.
// The lane keeps its thread, and with it the connections that thread keeps
// open. The downloads its work makes can be abandoned at once.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace lodexa {

class WorkLane {
public:
    WorkLane();
    // Abandons the lane's downloads and waits for the work under way; nothing
    // is applied afterwards. A lane is never copied: its thread is its own.
    ~WorkLane();

    // Runs `work` on the lane's thread, then `apply` with its result on the
    // lane's own thread; `apply` takes nothing when `work` returns nothing.
    template <typename Work, typename Apply>
    void RunThenApply(Work work, Apply apply);

    // True from the moment work is handed over until its result is applied.
    bool Busy() const;

    // Every download the lane's work has under way ends at once, and every
    // later one fails.
    void AbandonDownloads();

    // Waits for the work handed over and applies its results, here and now.
    void Finish();
    // Abandons the lane's downloads, waits for the work handed over and
    // drops its results: nothing of it is applied.
    void Cancel();

private:
    // A piece of work that returns what applies its result.
    using Task = std::function<std::function<void()>()>;
    void Start(Task task);

    struct Lane;
    std::unique_ptr<Lane> lane_;
};

template <typename Work, typename Apply>
void WorkLane::RunThenApply(Work work, Apply apply) {
    using Result = std::invoke_result_t<Work&>;
    Start([work = std::move(work), apply = std::move(apply)]() mutable -> std::function<void()> {
        if constexpr (std::is_void_v<Result>) {
            work();
            return [apply]() mutable { apply(); };
        } else {
            auto result = std::make_shared<Result>(work());
            return [apply, result]() mutable { apply(std::move(*result)); };
        }
    });
}

}  // namespace lodexa
