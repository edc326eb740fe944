#pragma once
// Where an export writes its bytes. The real file replaces the target only once
// everything is written; tests hand in files that fail part-way.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace lodexa {

class OutputFile {
public:
    virtual ~OutputFile() = default;
    // Appends at the current position. After the first failure nothing more is
    // written.
    virtual void Write(std::string_view bytes) = 0;
    virtual bool Failed() const = 0;
    // The file that holds what is written until Commit, for a writer that
    // writes a file by its name rather than through Write.
    virtual const std::string& PartPath() const = 0;
    // Makes the bytes written the target's content and returns the first
    // failure, if any; after a failure the target is left as it was.
    virtual std::error_code Commit() = 0;
};

// Opens the file that an export of `path` writes to.
using OpenOutputFile = std::function<std::unique_ptr<OutputFile>(const std::string& path)>;

// The real file: written beside the target and renamed over it.
std::unique_ptr<OutputFile> OpenReplacingFile(const std::string& path);

}  // namespace lodexa
