#include "app/skin_setup.h"

#include <QDir>

#include <optional>
#include <system_error>

#include "app/skin_catalog.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/log.h"
#include "platform/own_copy.h"
#include "platform/private_folder.h"
#include "platform/system_reason.h"
#include "platform/utf8_path.h"

namespace lodexa {
namespace {

Text PathText(const std::filesystem::path& path) {
    return GbkFromUtf8(path.string());
}

Text FileProblem(const std::filesystem::path& file, const Text& reason) {
    return Gbk(u"皮肤引擎库 ") + PathText(file) + Gbk(u" 无法使用：") + reason;
}

Text FaultText(CopyFault fault) {
    switch (fault) {
        case CopyFault::Missing:
            return Gbk(u"文件不存在");
        case CopyFault::Link:
            return Gbk(u"它是一个链接");
        case CopyFault::NotAFile:
            return Gbk(u"它不是普通文件");
        case CopyFault::OtherOwner:
            return Gbk(u"它属于其他用户");
        case CopyFault::WritableByOthers:
            return Gbk(u"其他用户可以修改它");
        case CopyFault::Unreadable:
            return Gbk(u"无法读取它");
        case CopyFault::Differs:
            break;
    }
    return Gbk(u"它的内容与程序携带的不同");
}

// Why `folder` is no private folder: a folder that could not be made names the
// folder it was to be made in, the user's home folder on a fresh start.
Text FolderProblem(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
        return Gbk(u"文件夹 ") + PathText(folder) +
               Gbk(u" 不是只有本用户能修改的文件夹（它是链接、属于其他用户或其他用户可以写入）");
    }
    std::filesystem::path existing = folder;
    while (existing.has_relative_path() &&
           !std::filesystem::exists(std::filesystem::symlink_status(existing, error))) {
        existing = existing.parent_path();
    }
    std::error_code refusal = WriteRefusal(existing);
    if (!refusal) refusal = std::make_error_code(std::errc::permission_denied);
    return Gbk(u"文件夹 ") + PathText(existing) + Gbk(u" 不能写入（") +
           GbkFromUtf8(ChineseReason(refusal)) + Gbk(u"），无法在其中建立文件夹 ") +
           PathText(folder);
}

}  // namespace

std::filesystem::path PrivateLibraryFolder() {
    const auto data = PrivateDataFolder();
    return data.empty() ? data : data / "lib";
}

SkinEngineInstall InstallSkinEngine(const std::filesystem::path& folder) {
    const auto target = folder / kSkinEngineFileName;
    if (!MakePrivateFolder(folder)) {
        LogNote(LogRoom::Skin,
                "the engine is not installed: " + folder.string() + " is not a private folder");
        return {target, FolderProblem(folder)};
    }
    const auto bytes = SkinEngineLibraryBytes();
    const std::optional<CopyFault> found = CheckOwnCopy(target, bytes);
    if (!found) return {target, {}};
    LogNote(LogRoom::Skin, "the engine at " + target.string() + " is written anew");
    // Written beside and renamed when complete, so a half-written library is
    // never found under the engine's name; a link is replaced, never followed.
    // Not flushed to the disk, which held a first start back: a copy a power
    // cut spoiled differs at the next start's check and is written anew.
    if (const std::error_code failed = ReplaceFileWith(target, bytes)) {
        LogNote(LogRoom::Skin,
                "the engine could not be written to " + target.string() + ": " + failed.message());
        return {target,
                FileProblem(target, Gbk(u"无法写入：") + GbkFromUtf8(ChineseReason(failed)))};
    }
    if (const std::optional<CopyFault> left = CheckOwnCopy(target, bytes)) {
        return {target, FileProblem(target, FaultText(*left))};
    }
    return {target, {}};
}

std::string SkinPath(std::string_view tempFolder) {
    std::string path(tempFolder);
    if (!path.ends_with('/')) path += '/';
    return path + "1.she";
}

std::string SkinPath() {
    // UTF-8, as every path the program hands on.
    return SkinPath(QDir::tempPath().toStdString());
}

void ApplySkin(int number, const std::string& skinPath, const SkinAttach& attach) {
    const auto bytes = SkinFileBytes(number);
    // The skin path lies in a folder others may write. A link planted under
    // its name must not make the program overwrite another file of the user,
    // and a pipe must not block it.
    if (!bytes.empty()) {
        WritableFile file = OpenOwnFile(PathFromUtf8(skinPath));
        if (!file.IsOpen() || file.Write(bytes)) {
            LogNote(LogRoom::Skin, "the skin file " + skinPath + " could not be written");
        }
    }
    attach(skinPath.c_str(), "");
}

}  // namespace lodexa
