/*
 * Turns Windows error numbers into texts and error codes. Message asks the system for a number's
 * words and trims the line end, WindowsMessage falls back to the system's own language, and Utf8
 * converts the result. ErrorFromWindows maps a few file errors onto the C library's numbers, so
 * generic checks recognise them.
 */
#include "platform/windows_errors.h"

#include <cerrno>
#include <memory>
#include <string_view>

namespace lodexa {
namespace {

std::string Utf8(std::wstring_view text) {
    // An empty input gives an empty string without asking the system.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Two calls: the first, with no buffer, returns the byte count needed, and the second writes
    // into a string of exactly that size.
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::wstring Message(DWORD error, LANGID language) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The system allocates the buffer itself. It is released with LocalFree when this scope ends,
    // whether or not the call succeeded.
    std::unique_ptr<wchar_t, decltype(&::LocalFree)> owned(buffer, ::LocalFree);
    // On failure the length is 0 and the buffer stays null, so the message is empty.
    std::wstring message(buffer != nullptr ? buffer : L"", length);
    // System messages end in a line break, which is trimmed here along with trailing spaces.
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return message;
}

}  // namespace

std::string WindowsMessage(DWORD error, LANGID language) {
    std::wstring message = Message(error, language);
    // Language 0 lets the system choose by its own order of languages.
    if (message.empty() && language != 0) message = Message(error, 0);
    return Utf8(message);
}

std::error_code ErrorFromWindows(DWORD error) {
    // For example, ERROR_PATH_NOT_FOUND becomes ENOENT in the generic category. A number not
    // listed keeps its value in the system category.
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return {ENOENT, std::generic_category()};
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return {EEXIST, std::generic_category()};
        case ERROR_ACCESS_DENIED:
            return {EACCES, std::generic_category()};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return {ENOSPC, std::generic_category()};
        case ERROR_WRITE_PROTECT:
            return {EROFS, std::generic_category()};
        case ERROR_INVALID_NAME:
            return {EINVAL, std::generic_category()};
        default:
            return {static_cast<int>(error), std::system_category()};
    }
}

std::error_code LastWindowsError() {
    return ErrorFromWindows(::GetLastError());
}

std::string Utf8Path(const std::filesystem::path& path) {
    // native() is UTF-16 on Windows, so the path converts without passing through the narrow code
    // page.
    return Utf8(path.native());
}

}  // namespace lodexa
