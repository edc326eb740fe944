#pragma once
// A library of the system, opened when the program first needs it rather than
// as it starts, and the calls found in it.

#include <dlfcn.h>

#include <string>

#include "platform/log.h"

namespace lodexa {

// The library by its versioned name (what its runtime package installs), kept
// open for good; null when it cannot be opened, the reason logged in `room`.
inline void* OpenLibraryOnDemand(const char* name, LogRoom room) {
    void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        LogNote(room, std::string("cannot load ") + name + ": " +
                          (reason != nullptr ? reason : "unknown reason"));
    }
    return library;
}

// Sets `call` to the library's `name`; false, logged in `room`, when it has none.
template <typename Call>
bool FindCall(void* library, const char* name, Call& call, LogRoom room) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    if (call == nullptr) LogNote(room, std::string("no ") + name + " in the library");
    return call != nullptr;
}

}  // namespace lodexa
