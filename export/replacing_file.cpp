// The export's real output file. The new content goes to a fresh partial file
// in the target's folder, which is renamed over the target once complete: the
// old file stays whole until then, and no old bytes survive behind the new ones.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "export/output_file.h"
#include "export/part_files.h"

namespace lodexa {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

std::error_code LastError() {
    return {errno, std::generic_category()};
}

class ReplacingFile final : public OutputFile {
public:
    explicit ReplacingFile(std::string target) : target_(std::move(target)) { Open(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    ~ReplacingFile() override {
        if (fd_ >= 0) ::close(fd_);
        if (temp_.empty()) return;
        if (!committed_) ::unlink(temp_.c_str());
        ReleasePartFile(temp_);
    }

    void Write(std::string_view bytes) override {
        if (Failed()) return;
        buffer_.append(bytes);
        if (buffer_.size() >= kBufferSize) Flush(false);
    }

    void StepBack() override {
        if (!Failed() && !buffer_.empty()) buffer_.pop_back();
    }

    bool Failed() const override { return static_cast<bool>(error_); }

    const std::string& PartPath() const override { return temp_; }

    std::error_code Commit() override {
        if (!Failed()) Flush(true);
        if (!Failed() && ::fsync(fd_) != 0) error_ = LastError();
        int fd = fd_;
        fd_ = -1;
        if (fd >= 0 && ::close(fd) != 0 && !Failed()) error_ = LastError();
        if (!Failed() && ::rename(temp_.c_str(), target_.c_str()) != 0) error_ = LastError();
        if (Failed()) return error_;
        committed_ = true;
        SyncFolder();
        return {};
    }

private:
    void Open() {
        // Saving through a link updates the file it points to, not the link.
        std::error_code ignored;
        if (std::filesystem::is_symlink(target_, ignored)) {
            std::filesystem::path resolved = std::filesystem::canonical(target_, ignored);
            if (!ignored) target_ = resolved.string();
        }
        std::filesystem::path target(target_);
        std::filesystem::path folder = target.parent_path();
        if (folder.empty()) folder = ".";

        // Replacing a file we may not write would overrule its protection.
        struct stat existing {};
        bool exists = ::stat(target_.c_str(), &existing) == 0;
        if (exists && ::access(target_.c_str(), W_OK) != 0) {
            error_ = LastError();
            return;
        }

        RemoveStalePartFiles(folder);
        fd_ = CreatePartFile(folder, 0666, temp_);
        if (fd_ < 0) {
            error_ = LastError();
            return;
        }
        if (exists && S_ISREG(existing.st_mode)) ::fchmod(fd_, existing.st_mode & 07777);
        buffer_.reserve(kBufferSize);
    }

    // Writes out the buffer; unless `all`, its last byte stays behind so that
    // StepBack can still withdraw it.
    void Flush(bool all) {
        std::size_t keep = all || buffer_.empty() ? 0 : 1;
        std::size_t done = 0;
        while (done < buffer_.size() - keep) {
            ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - keep - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                error_ = LastError();
                return;
            }
            done += static_cast<std::size_t>(written);
        }
        buffer_.erase(0, done);
    }

    // Makes the rename itself survive a power cut.
    void SyncFolder() const {
        std::filesystem::path folder = std::filesystem::path(target_).parent_path();
        int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::string buffer_;
    std::error_code error_;
    bool committed_ = false;
};

}  // namespace

std::unique_ptr<OutputFile> OpenReplacingFile(const std::string& path) {
    return std::make_unique<ReplacingFile>(path);
}

}  // namespace lodexa
