#include "platform/curl_calls.h"

namespace lodexa::curl {

// Windows loads the DLLs a program names as it starts, all at once; the
// calls are the library's own.
const Calls* FindCalls() {
    static const Calls calls{
        curl_global_init,   curl_easy_init,        curl_easy_setopt,
        curl_easy_getinfo,  curl_easy_strerror,    curl_easy_cleanup,
        curl_multi_init,    curl_multi_add_handle, curl_multi_remove_handle,
        curl_multi_perform, curl_multi_info_read,  curl_multi_poll,
        curl_multi_wakeup,  curl_multi_cleanup,    curl_share_init,
        curl_share_setopt,  curl_slist_append,     curl_slist_free_all,
        curl_url,           curl_url_set,          curl_url_cleanup,
    };
    return &calls;
}

}  // namespace lodexa::curl
