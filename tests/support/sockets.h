#pragma once
// The socket calls of the tests' own listeners, one form for both systems:
// Windows has the same calls under other headers, with a handle type, a close
// and a start of its own.

#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace lodexa::testing {

#ifdef _WIN32
// How long the demo directory in tests keeps an idle connection: see below.
inline constexpr int kIdleKeepAliveSeconds = 1;

using SocketHandle = SOCKET;
inline constexpr SocketHandle kNoSocket = INVALID_SOCKET;
// Windows never raises a signal for a write to a closed connection.
inline constexpr int kNoSignal = 0;

inline void CloseSocket(SocketHandle socket) {
    ::closesocket(socket);
}

// Ends the accept that `acceptThread` is blocked in, waits for the thread and
// closes the listener: closing wakes the accept on Windows, where shutting a
// listener down does not.
inline void StopListener(SocketHandle listener, std::thread& acceptThread) {
    ::closesocket(listener);
    acceptThread.join();
}

// Wakes the thread blocked on `connection`. Windows wakes it only when the
// socket closes: there it is closed, and true says so.
inline bool WakeConnection(SocketHandle connection) {
    ::closesocket(connection);
    return true;
}

// Windows sockets work once the process has asked for them.
inline void StartSockets() {
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    static_cast<void>(started);
}
#else
// The demo directory in tests closes an idle connection at once, so stopping
// it never waits for a connection a test's thread still holds. Under Wine a
// request sent on a connection the server is closing fails instead of going
// out again on a new one (open, see docs/windows.md): there it waits a second.
inline constexpr int kIdleKeepAliveSeconds = 0;

using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
inline constexpr int kNoSignal = MSG_NOSIGNAL;

inline void CloseSocket(SocketHandle socket) {
    ::close(socket);
}

// Shutting the listener down wakes the accept; closing it from another
// thread may not.
inline void StopListener(SocketHandle listener, std::thread& acceptThread) {
    ::shutdown(listener, SHUT_RDWR);
    acceptThread.join();
    ::close(listener);
}

inline bool WakeConnection(SocketHandle connection) {
    ::shutdown(connection, SHUT_RDWR);
    return false;
}

inline void StartSockets() {}
#endif

}  // namespace lodexa::testing
