#pragma once
// What every exchange of the HTTP client shares across the process: the
// library's one-time set-up, the in-memory cookie store, the default time-outs
// and the list of exchanges in flight that abandoning must wake.

#include <curl/curl.h>

#include "platform/http_client.h"

namespace lodexa::curl {

// Sets the library up on first use; safe from any thread.
void EnsureReady();

// The process-wide cookie store, locked for every use by an exchange.
CURLSH* CookieStore();

// True when the calling thread's download group has been abandoned.
bool DownloadsAbandoned();

// An exchange registers its multi handle while it runs, so abandoning a group can
// wake it from its wait at once.
void AddInFlight(CURLM* multi);
void RemoveInFlight(CURLM* multi);

}  // namespace lodexa::curl
