// The export's real output file. The new content goes to a fresh partial file
// in the target's folder, which is renamed over the target once complete: the
// old file stays whole until then, and no old bytes survive behind the new ones.

#include <filesystem>
#include <string>

#include "export/output_file.h"
#include "export/part_files.h"
#include "platform/files.h"
#include "platform/utf8_path.h"

namespace lodexa {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

class ReplacingFile final : public OutputFile {
public:
    explicit ReplacingFile(std::string target) : target_(std::move(target)) { Open(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    ~ReplacingFile() override {
        file_.Close();
        if (temp_.empty()) return;
        if (!committed_) RemoveFile(PathFromUtf8(temp_));
        ReleasePartFile(temp_);
    }

    void Write(std::string_view bytes) override {
        if (Failed()) return;
        buffer_.append(bytes);
        if (buffer_.size() >= kBufferSize) Flush();
    }

    bool Failed() const override { return static_cast<bool>(error_); }

    const std::string& PartPath() const override { return temp_; }

    std::error_code Commit() override {
        if (!Failed()) Flush();
        if (!Failed() && file_.IsOpen()) error_ = file_.Sync();
        const std::error_code closed = file_.Close();
        if (!Failed()) error_ = closed;
        if (!Failed()) error_ = RenameFile(PathFromUtf8(temp_), PathFromUtf8(target_));
        if (Failed()) return error_;
        committed_ = true;
        // Makes the rename itself survive a power cut.
        SyncFolder(PathFromUtf8(target_).parent_path());
        return {};
    }

private:
    void Open() {
        // Saving through a link updates the file it points to, not the link.
        std::error_code ignored;
        if (std::filesystem::is_symlink(PathFromUtf8(target_), ignored)) {
            std::filesystem::path resolved =
                std::filesystem::canonical(PathFromUtf8(target_), ignored);
            if (!ignored) target_ = resolved.string();
        }
        std::filesystem::path target = PathFromUtf8(target_);
        std::filesystem::path folder = target.parent_path();
        if (folder.empty()) folder = ".";

        // Replacing a file we may not write would overrule its protection.
        error_ = WriteRefusal(target);
        if (error_) return;
        const std::optional<unsigned> permissions = RegularFilePermissions(target);

        RemoveStalePartFiles(folder);
        file_ = CreatePartFile(folder, 0666, temp_, error_);
        if (error_) return;
        if (permissions) file_.SetPermissions(*permissions);
        buffer_.reserve(kBufferSize);
    }

    void Flush() {
        error_ = file_.Write(buffer_);
        if (!error_) buffer_.clear();
    }

    std::string target_;
    std::string temp_;
    WritableFile file_;
    std::string buffer_;
    std::error_code error_;
    bool committed_ = false;
};

}  // namespace

std::unique_ptr<OutputFile> OpenReplacingFile(const std::string& path) {
    return std::make_unique<ReplacingFile>(path);
}

}  // namespace lodexa
