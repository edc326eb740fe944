#include <dlfcn.h>

#include <string>

#include "platform/curl_calls.h"
#include "platform/log.h"

namespace lodexa::curl {
namespace {

// The name the runtime package installs; the development link is not there.
constexpr char kLibraryName[] = "libcurl.so.4";

template <typename Call>
bool Find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    if (call == nullptr) LogNote(LogRoom::Net, std::string("libcurl has no ") + name);
    return call != nullptr;
}

// Loaded once and never unloaded: exchanges on worker threads may still run
// while the process ends.
const Calls* Load() {
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        LogNote(LogRoom::Net, std::string("cannot load ") + kLibraryName + ": " +
                                  (reason != nullptr ? reason : "unknown reason"));
        return nullptr;
    }
    static Calls calls;
    const bool found = Find(library, "curl_global_init", calls.global_init) &&
                       Find(library, "curl_easy_init", calls.easy_init) &&
                       Find(library, "curl_easy_setopt", calls.easy_setopt) &&
                       Find(library, "curl_easy_getinfo", calls.easy_getinfo) &&
                       Find(library, "curl_easy_strerror", calls.easy_strerror) &&
                       Find(library, "curl_easy_cleanup", calls.easy_cleanup) &&
                       Find(library, "curl_multi_init", calls.multi_init) &&
                       Find(library, "curl_multi_add_handle", calls.multi_add_handle) &&
                       Find(library, "curl_multi_remove_handle", calls.multi_remove_handle) &&
                       Find(library, "curl_multi_perform", calls.multi_perform) &&
                       Find(library, "curl_multi_info_read", calls.multi_info_read) &&
                       Find(library, "curl_multi_poll", calls.multi_poll) &&
                       Find(library, "curl_multi_wakeup", calls.multi_wakeup) &&
                       Find(library, "curl_multi_cleanup", calls.multi_cleanup) &&
                       Find(library, "curl_share_init", calls.share_init) &&
                       Find(library, "curl_share_setopt", calls.share_setopt) &&
                       Find(library, "curl_slist_append", calls.slist_append) &&
                       Find(library, "curl_slist_free_all", calls.slist_free_all) &&
                       Find(library, "curl_url", calls.url) &&
                       Find(library, "curl_url_set", calls.url_set) &&
                       Find(library, "curl_url_cleanup", calls.url_cleanup);
    return found ? &calls : nullptr;
}

}  // namespace

const Calls* FindCalls() {
    static const Calls* const calls = Load();
    return calls;
}

}  // namespace lodexa::curl
