#pragma once
// An output file that keeps what is written in memory: the writers' bytes
// without a disk.

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "export/output_file.h"

namespace lodexa::fuzzing {

class MemoryFile : public OutputFile {
public:
    void Write(std::string_view bytes) override { bytes_.append(bytes); }
    bool Failed() const override { return false; }
    const std::string& PartPath() const override { return path_; }
    std::error_code Commit() override { return {}; }

private:
    std::string bytes_;
    std::string path_;
};

inline OpenOutputFile InMemory() {
    return [](const std::string&) { return std::make_unique<MemoryFile>(); };
}

}  // namespace lodexa::fuzzing
