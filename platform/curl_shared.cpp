#include "platform/curl_shared.h"

#include <array>
#include <atomic>
#include <mutex>
#include <set>

namespace lodexa {
namespace {

// Sane bounds for a request that sets none: a silent server never holds a
// caller for ever.
HttpTimeouts defaultTimeouts{std::chrono::seconds(15), std::chrono::seconds(30),
                             std::chrono::seconds(30), std::chrono::seconds(120)};
std::mutex defaultTimeoutsMutex;

thread_local const DownloadGroup* threadGroup = nullptr;
std::mutex inFlightMutex;
std::set<CURLM*> inFlight;

std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks;

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    shareLocks[data].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*) {
    shareLocks[data].unlock();
}

// Created once and never released: exchanges on worker threads may still run
// while the process ends.
CURLSH* MakeCookieStore() {
    CURLSH* share = curl::Lib().share_init();
    curl::Lib().share_setopt(share, CURLSHOPT_LOCKFUNC, LockShare);
    curl::Lib().share_setopt(share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl::Lib().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    return share;
}

}  // namespace

HttpTimeouts DefaultHttpTimeouts() {
    std::lock_guard lock(defaultTimeoutsMutex);
    return defaultTimeouts;
}

void SetDefaultHttpTimeouts(const HttpTimeouts& timeouts) {
    std::lock_guard lock(defaultTimeoutsMutex);
    defaultTimeouts = timeouts;
}

// Every exchange in flight wakes: those of the abandoned group end, the
// others go on waiting.
void DownloadGroup::Abandon() {
    abandoned_ = true;
    std::lock_guard lock(inFlightMutex);
    for (CURLM* multi : inFlight)
        curl::Lib().multi_wakeup(multi);
}

void DownloadGroup::Allow() {
    abandoned_ = false;
}

void DownloadGroup::JoinOnThisThread(const DownloadGroup* group) {
    threadGroup = group;
}

namespace curl {

bool EnsureReady() {
    static const bool ready = [] {
        const Calls* calls = FindCalls();
        return calls != nullptr && calls->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }();
    return ready;
}

const Calls& Lib() {
    return *FindCalls();
}

CURLSH* CookieStore() {
    static CURLSH* const store = MakeCookieStore();
    return store;
}

bool DownloadsAbandoned() {
    return threadGroup != nullptr && threadGroup->Abandoned();
}

void AddInFlight(CURLM* multi) {
    std::lock_guard lock(inFlightMutex);
    inFlight.insert(multi);
}

void RemoveInFlight(CURLM* multi) {
    std::lock_guard lock(inFlightMutex);
    inFlight.erase(multi);
}

}  // namespace curl
}  // namespace lodexa
