#include "export/export_dialog.h"

#include <algorithm>
#include <array>
#include <filesystem>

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

const FileType& TypeOf(ExportFormat format) {
    return *std::find_if(kFileTypes.begin(), kFileTypes.end(),
                         [format](const FileType& type) { return type.format == format; });
}

}  // namespace

void ConfigureExportDialog(SaveDialog& dialog, ExportFormat format) {
    const FileType& type = TypeOf(format);
    dialog.Configure(Gbk(type.filter), InitialExportFolder(), type.extension);
}

std::optional<std::string> AskExportPath(SaveDialog& dialog, ExportFormat format) {
    return dialog.Show(OfferedPath(dialog.FileName(), format));
}

std::string OfferedPath(const std::string& remembered, ExportFormat format) {
    std::filesystem::path path = PathFromUtf8(remembered);
    std::string extension = AsciiLower(path.extension().string());
    bool another = std::any_of(kFileTypes.begin(), kFileTypes.end(), [&](const FileType& type) {
        return type.format != format && extension == std::string(".") + type.extension;
    });
    if (!another) return remembered;
    return path.replace_extension(TypeOf(format).extension).string();
}

}  // namespace lodexa
