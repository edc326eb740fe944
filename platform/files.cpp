/*
 * Holds what the file operations share on every system. Moving a WritableFile hands over its
 * descriptor. ReplaceFileWith writes the bytes into a temporary file beside the target, closes it
 * and renames it over the target, and removes the temporary file when any step fails.
 */
#include "platform/files.h"

#include <utility>

// What the file operations do alike on every system; the system's own calls
// are in the twins beside this file.
namespace lodexa {

// The moved-from file keeps -1, so its destructor closes nothing.
WritableFile::WritableFile(WritableFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WritableFile& WritableFile::operator=(WritableFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

WritableFile::~WritableFile() {
    Close();
}

std::error_code WritableFile::Write(std::span<const unsigned char> bytes) {
    return Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::error_code ReplaceFileWith(const std::filesystem::path& target,
                                std::span<const unsigned char> bytes) {
    std::filesystem::path temporary;
    std::error_code error;
    WritableFile file = CreateFileBeside(target, temporary, error);
    if (error) return error;
    error = file.Write(bytes);
    // Closed even after a failed write; the write's error wins over the close's.
    const std::error_code closed = file.Close();
    if (!error) error = closed;
    if (!error) error = RenameFile(temporary, target);
    if (error) {
        RemoveFile(temporary);
        return error;
    }
    return {};
}

}  // namespace lodexa
