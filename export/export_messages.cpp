/*
 * Builds the message boxes an export shows. Each text is assembled in GBK: literals through Gbk,
 * the UTF-8 path and system reason through GbkFromUtf8, and counts through DecimalText.
 */
#include "export/export_messages.h"

#include "platform/codepage.h"
#include "platform/gbk.h"
#include "platform/system_reason.h"

namespace lodexa {

void ReportSaveFailure(UserDialogs& dialogs, const std::string& path, std::error_code error) {
    // The path and the reason arrive as UTF-8 and are converted, so the whole message is in one
    // code page; its parts are separated by CR LF.
    dialogs.ShowMessage({.text = Gbk(u"名录未能保存到文件：\r\n") + GbkFromUtf8(path) +
                                 Gbk(u"\r\n原因：") + GbkFromUtf8(ChineseReason(error)),
                         .title = Gbk(u"导出失败"),
                         .icon = MessageIcon::Stop,
                         .buttons = MessageButtons::Ok});
}

void ReportCompaniesLeftOut(UserDialogs& dialogs, int most, int leftOut) {
    // Formatted once because the limit appears twice; for example, most 1000 and leftOut 20 read
    // as "at most 1000 companies: the first 1000 saved, the other 20 not".
    Text count = DecimalText(most);
    dialogs.ShowMessage({.text = Gbk(u"Excel 表最多容纳 ") + count + Gbk(u" 家公司：已保存前 ") +
                                 count + Gbk(u" 家，其余 ") + DecimalText(leftOut) +
                                 Gbk(u" 家未保存。\r\n全部名录请用“导出名录到TXT文档”导出。"),
                         .title = Gbk(u"导出名录"),
                         .icon = MessageIcon::None,
                         .buttons = MessageButtons::Ok});
}

void ReportExportRunning(UserDialogs& dialogs) {
    dialogs.ShowMessage({.text = Gbk(u"上一次导出尚未完成，请稍候再试。"),
                         .title = Gbk(u"导出名录"),
                         .icon = MessageIcon::None,
                         .buttons = MessageButtons::Ok});
}

// Any answer other than Yes gives false, and the export does not go ahead.
bool ConfirmEmptyExport(UserDialogs& dialogs) {
    return dialogs.ShowMessage({.text = Gbk(u"名录中还没有公司，仍要导出吗？"),
                                .title = Gbk(u"导出名录"),
                                .icon = MessageIcon::Question,
                                .buttons = MessageButtons::YesNo}) == MessageAnswer::Yes;
}

}  // namespace lodexa
