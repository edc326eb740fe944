#pragma once
// The program's own file operations: the exports, the harvest journal and the
// skin engine's installation write through these, so that one file knows the
// system's calls and how they fail.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

namespace lodexa {

// A file open for writing; closed when destroyed.
class WritableFile {
public:
    WritableFile() = default;
    WritableFile(WritableFile&& other) noexcept;
    WritableFile& operator=(WritableFile&& other) noexcept;
    WritableFile(const WritableFile&) = delete;
    WritableFile& operator=(const WritableFile&) = delete;
    ~WritableFile();

    bool IsOpen() const { return fd_ >= 0; }
    // Writes all of `bytes` at the current position.
    std::error_code Write(std::string_view bytes);
    std::error_code Write(std::span<const unsigned char> bytes);
    // Returns once what was written is on the disk.
    std::error_code Sync();
    std::error_code Close();
    // The file's permission bits become `mode`.
    void SetPermissions(unsigned mode);

private:
    friend WritableFile CreateNewFile(const std::filesystem::path&, unsigned, std::error_code&);
    friend WritableFile OpenOwnFile(const std::filesystem::path&);
    friend WritableFile CreateFileBeside(const std::filesystem::path&, std::filesystem::path&,
                                         std::error_code&);
    explicit WritableFile(int fd) : fd_(fd) {}

    int fd_ = -1;
};

// Creates `path` as a new file with permission bits `mode` (less the umask).
// Fails with EEXIST when anything has that name, a link included.
WritableFile CreateNewFile(const std::filesystem::path& path, unsigned mode,
                           std::error_code& error);

// Creates a new file of mode 0600 in the folder of `target`, named after it
// with a unique ending, and sets `path` to its name.
WritableFile CreateFileBeside(const std::filesystem::path& target, std::filesystem::path& path,
                              std::error_code& error);

// Opens `path` to be written from its start, truncated, when it is a regular
// file of the user with no other name; creates it with mode 0600 when
// missing. Never follows a link and never waits on a pipe: a link, a file of
// another user or one with another name stays untouched and gives a closed
// file.
WritableFile OpenOwnFile(const std::filesystem::path& path);

// Makes `bytes` the content of `target`: written beside it and renamed over
// it, so that the target is never found half-written while the system runs.
// Not flushed to the disk: after a power cut the target may be found empty or
// short, which whoever reads it must check. After a failure the target is as
// it was and nothing is left beside it.
std::error_code ReplaceFileWith(const std::filesystem::path& target,
                                std::span<const unsigned char> bytes);

std::error_code RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes the file at `path`; nothing there is no error.
std::error_code RemoveFile(const std::filesystem::path& path);
// Makes the renames and removals done in `folder` survive a power cut.
void SyncFolder(const std::filesystem::path& folder);

// Why the user may not write the existing file at `path`; no error when they
// may or when nothing is there.
std::error_code WriteRefusal(const std::filesystem::path& path);
// The permission bits of the regular file at `path`, through links; none for
// anything else.
std::optional<unsigned> RegularFilePermissions(const std::filesystem::path& path);

}  // namespace lodexa
