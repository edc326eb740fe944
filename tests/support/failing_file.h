#pragma once
// An output file that takes a given number of bytes and then fails, as a full
// disk would; what it takes goes on to a real file.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "export/output_file.h"

namespace lodexa::testing {

class FailingFile : public OutputFile {
public:
    FailingFile(std::unique_ptr<OutputFile> inner, std::size_t limit)
        : inner_(std::move(inner)), limit_(limit) {}

    void Write(std::string_view bytes) override {
        if (failed_) return;
        if (written_ + bytes.size() > limit_) {
            inner_->Write(bytes.substr(0, limit_ - written_));
            written_ = limit_;
            failed_ = true;
            return;
        }
        inner_->Write(bytes);
        written_ += bytes.size();
    }

    bool Failed() const override { return failed_ || inner_->Failed(); }

    const std::string& PartPath() const override { return inner_->PartPath(); }

    std::error_code Commit() override {
        if (failed_) return std::make_error_code(std::errc::no_space_on_device);
        return inner_->Commit();
    }

private:
    std::unique_ptr<OutputFile> inner_;
    std::size_t limit_;
    std::size_t written_ = 0;
    bool failed_ = false;
};

// Opens real files that fail after `limit` bytes.
inline OpenOutputFile FailingAfter(std::size_t limit) {
    return [limit](const std::string& path) {
        return std::make_unique<FailingFile>(OpenReplacingFile(path), limit);
    };
}

}  // namespace lodexa::testing
