/*
 * Works out the save dialog's filter, start folder and offered file name for an export. kFileTypes
 * ties each format to its filter text and extension. ConfigureExportDialog uses it to set the
 * dialog up, and AskExportPath then offers either the remembered name, with its extension fitted
 * to the format, or a name built from a new stem.
 */
#include "export/export_dialog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "core/text.h"
#include "platform/export_folder.h"
#include "platform/gbk.h"
#include "platform/utf8_path.h"

namespace lodexa {
namespace {

struct FileType {
    ExportFormat format;
    const char16_t* filter;
    const char* extension;
};

constexpr std::array<FileType, 3> kFileTypes = {{
    {ExportFormat::PlainText, u"文本文档（*.txt）|*.txt", "txt"},
    {ExportFormat::Xls, u"文本文档（*.xls）|*.xls", "xls"},
    {ExportFormat::Xlsx, u"Excel 工作簿（*.xlsx）|*.xlsx", "xlsx"},
}};

// The dereference relies on every format having an entry in kFileTypes.
const FileType& TypeOf(ExportFormat format) {
    return *std::find_if(kFileTypes.begin(), kFileTypes.end(),
                         [format](const FileType& type) { return type.format == format; });
}

bool AllowedInFileName(char byte) {
    constexpr std::string_view kRefused = "\\/:*?\"<>|\x7F";
    // Refuses control bytes, DEL and the characters Windows forbids in file names; bytes from 0x80
    // up, as in multibyte text, pass.
    return static_cast<unsigned char>(byte) >= 0x20 &&
           kRefused.find(byte) == std::string_view::npos;
}

}  // namespace

std::string ExportStartFolder(const std::string& lastFolder) {
    std::error_code error;
    // The error_code overload turns a folder that cannot be checked into false rather than an
    // exception.
    if (!lastFolder.empty() && std::filesystem::is_directory(PathFromUtf8(lastFolder), error))
        return lastFolder;
    return InitialExportFolder();
}

void ConfigureExportDialog(SaveDialog& dialog, ExportFormat format, const std::string& lastFolder) {
    const FileType& type = TypeOf(format);
    dialog.Configure(Gbk(type.filter), ExportStartFolder(lastFolder), type.extension);
}

std::optional<std::string> AskExportPath(SaveDialog& dialog, ExportFormat format,
                                         const std::string& nameStem) {
    const std::string& remembered = dialog.FileName();
    std::string offered = OfferedPath(remembered, format);
    // The new stem wins unless the dialog still remembers a name made from this same stem, so a
    // name the user edited for this proposal is kept.
    if (!nameStem.empty() && (remembered.empty() || dialog.ProposalOfFileName() != nameStem))
        offered = nameStem + "." + TypeOf(format).extension;
    return dialog.Show(offered, nameStem);
}

std::string OfferedPath(const std::string& remembered, ExportFormat format) {
    std::filesystem::path path = PathFromUtf8(remembered);
    std::string extension = AsciiLower(path.extension().string());
    // Compares case-insensitively: "list.TXT" exported as xlsx becomes "list.xlsx", while
    // "notes.csv" or an empty name stays as it is.
    bool another = std::any_of(kFileTypes.begin(), kFileTypes.end(), [&](const FileType& type) {
        return type.format != format && extension == std::string(".") + type.extension;
    });
    if (!another) return remembered;
    return path.replace_extension(TypeOf(format).extension).string();
}

std::string ExportFileStem(const std::string& name, const std::string& date) {
    std::string stem;
    std::copy_if(name.begin(), name.end(), std::back_inserter(stem), AllowedInFileName);
    // Trims leading and trailing spaces and dots: " .list?. " becomes "list" and then "list_"
    // followed by the date. A name made only of such characters gives an empty stem.
    const std::size_t first = stem.find_first_not_of(" .");
    if (first == std::string::npos) return std::string();
    stem = stem.substr(first, stem.find_last_not_of(" .") - first + 1);
    return stem + "_" + date;
}

}  // namespace lodexa
