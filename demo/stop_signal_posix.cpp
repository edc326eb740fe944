#include <pthread.h>

#include <csignal>

#include "demo/stop_signal.h"

namespace lodexa::demo {
namespace {

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

void PrepareForStop() {
    // Blocked before the server's threads start, so they inherit the mask and
    // the signals reach the sigwait below. A shell starts background jobs with
    // SIGINT ignored, and an ignored signal never reaches sigwait.
    std::signal(SIGINT, SIG_DFL);
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void WaitForStop() {
    const sigset_t signals = StopSignals();
    int received = 0;
    sigwait(&signals, &received);
}

}  // namespace lodexa::demo
