#pragma once
// Runs a walk one step at a time without the window waiting for the network:
// the step begins on the window's thread, downloads on a worker thread and
// finishes back on the window's thread, and the next step waits until then.

#include <QObject>
#include <QThreadPool>
#include <functional>

#include "harvest/page_fetch.h"

namespace lodexa {

class StepWalker : public QObject {
public:
    // `onIdle` runs on the window's thread each time a step has finished.
    StepWalker(PageFetch fetch, std::function<void()> onIdle, QObject* parent);
    ~StepWalker() override;

    // True from the start of a step until it has finished.
    bool Busy() const { return busy_; }

    // Starts a step unless one is under way: `begin` gives the address to
    // download, `finish` takes the body.
    void Step(const std::function<Text()>& begin, std::function<void(const ByteText&)> finish);

private:
    PageFetch fetch_;
    std::function<void()> onIdle_;
    QThreadPool worker_;
    bool busy_ = false;
};

}  // namespace lodexa
