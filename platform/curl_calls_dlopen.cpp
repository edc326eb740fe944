/*
 * Opens the shared libcurl when the calls are first needed and fills one static table of its
 * function pointers. FindCalls keeps Load's result in a function-local static, so the library is
 * opened and searched only once per process. A failure is kept as well: every later call also gets
 * null.
 */
#include "platform/curl_calls.h"
#include "platform/library_on_demand.h"

namespace lodexa::curl {
namespace {

// Loaded once and never unloaded: exchanges on worker threads may still run
// while the process ends.
const Calls* Load() {
    void* library = OpenLibraryOnDemand("libcurl.so.4", LogRoom::Net);
    if (library == nullptr) return nullptr;
    // Static, so the pointer handed out stays valid for the life of the process.
    static Calls calls;
    auto find = [library](const char* name, auto& call) {
        return FindCall(library, name, call, LogRoom::Net);
    };
    // The && chain stops at the first name not found, and the whole table is then refused, so a
    // caller never sees a partly filled one.
    const bool found =
        find("curl_global_init", calls.global_init) && find("curl_easy_init", calls.easy_init) &&
        find("curl_easy_setopt", calls.easy_setopt) &&
        find("curl_easy_getinfo", calls.easy_getinfo) &&
        find("curl_easy_strerror", calls.easy_strerror) &&
        find("curl_easy_cleanup", calls.easy_cleanup) &&
        find("curl_multi_init", calls.multi_init) &&
        find("curl_multi_add_handle", calls.multi_add_handle) &&
        find("curl_multi_remove_handle", calls.multi_remove_handle) &&
        find("curl_multi_perform", calls.multi_perform) &&
        find("curl_multi_info_read", calls.multi_info_read) &&
        find("curl_multi_poll", calls.multi_poll) &&
        find("curl_multi_wakeup", calls.multi_wakeup) &&
        find("curl_multi_cleanup", calls.multi_cleanup) &&
        find("curl_share_init", calls.share_init) &&
        find("curl_share_setopt", calls.share_setopt) &&
        find("curl_slist_append", calls.slist_append) &&
        find("curl_slist_free_all", calls.slist_free_all) && find("curl_url", calls.url) &&
        find("curl_url_set", calls.url_set) && find("curl_url_cleanup", calls.url_cleanup);
    return found ? &calls : nullptr;
}

}  // namespace

const Calls* FindCalls() {
    // Initialised once, even when several threads ask at the same moment.
    static const Calls* const calls = Load();
    return calls;
}

}  // namespace lodexa::curl
