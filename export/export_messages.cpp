#include "export/export_messages.h"

#include "export/export_error.h"
#include "platform/codepage.h"

namespace lodexa {
namespace {

// Paths and system messages are UTF-8 here; the program's texts are GBK.
Text FromLocal(const std::string& utf8) {
    return FromUtf16(ToUtf16(utf8, CodePage::Utf8), CodePage::Gbk);
}

Text Gbk(std::u16string_view text) {
    return FromUtf16(text, CodePage::Gbk);
}

void ShowStop(UserDialogs& dialogs, Text text) {
    dialogs.ShowMessage({.text = std::move(text),
                         .title = Gbk(u"导出失败"),
                         .icon = MessageIcon::Stop,
                         .buttons = MessageButtons::Ok});
}

}  // namespace

void ReportSaveFailure(UserDialogs& dialogs, const std::string& path, std::error_code error) {
    if (error == ExportError::TableTooLarge) {
        ReportTableTooLarge(dialogs);
        return;
    }
    ShowStop(dialogs, Gbk(u"名录未能保存到文件：\r\n") + FromLocal(path) + Gbk(u"\r\n原因：") +
                          FromLocal(error.message()));
}

void ReportTableTooLarge(UserDialogs& dialogs) {
    ShowStop(dialogs, Gbk(u"名录超出 Excel 表的容量（最多 65536 行，含标题行），未保存任何文件。"
                          u"\r\n请改用“导出名录到TXT文档”。"));
}

void ReportExportRunning(UserDialogs& dialogs) {
    dialogs.ShowMessage({.text = Gbk(u"上一次导出尚未完成，请稍候再试。"),
                         .title = Gbk(u"导出名录"),
                         .icon = MessageIcon::None,
                         .buttons = MessageButtons::Ok});
}

}  // namespace lodexa
