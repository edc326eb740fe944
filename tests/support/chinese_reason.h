#pragma once
// The reason line a failed export shows, in the system's own Chinese words,
// with Qt's Chinese loaded as the program loads it at start: where the system
// has no Chinese words for a reason (the C runtime on Windows), Qt's are used.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <string>
#include <system_error>

#include "core/text.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
#include "platform/system_reason.h"

namespace lodexa::testing {

class QtChinese {
public:
    QtChinese() {
        EXPECT_TRUE(translator_.load(QStringLiteral("qtbase_zh_CN"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&translator_);
    }

private:
    QTranslator translator_;
};

// "原因：" and the reason for `error`, in GBK; checks that the reason is not
// the C library's English.
inline Text ReasonLine(std::errc error, std::string_view english) {
    const std::string reason = ChineseReason(std::make_error_code(error));
    EXPECT_NE(reason, english) << "the reason in Chinese";
    return Gbk(u"原因：") + FromUtf16(ToUtf16(reason, CodePage::Utf8), CodePage::Gbk);
}

}  // namespace lodexa::testing
