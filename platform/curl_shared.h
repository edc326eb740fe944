#pragma once
// What every exchange of the HTTP client shares across the process: the
// library's one-time set-up, the in-memory cookie store, the default time-outs
// and the list of exchanges in flight that abandoning must wake.

#include "platform/curl_calls.h"
#include "platform/http_client.h"

namespace lodexa::curl {

// Loads and sets the library up on first use; false when it cannot be had.
// Safe from any thread.
bool EnsureReady();

// The library's calls, once EnsureReady() has said yes.
const Calls& Lib();

// The process-wide cookie store, locked for every use by an exchange; once
// EnsureReady() has said yes.
CURLSH* CookieStore();

// True when the calling thread's download group has been abandoned.
bool DownloadsAbandoned();

// An exchange registers its multi handle while it runs, so abandoning a group can
// wake it from its wait at once.
void AddInFlight(CURLM* multi);
void RemoveInFlight(CURLM* multi);

}  // namespace lodexa::curl
