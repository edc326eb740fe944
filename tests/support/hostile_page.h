#pragma once
// A company page built to make the company-page pattern backtrack: a valid
// company block, then line after line of company blocks whose contact items
// repeat `repeats` times and whose address item is missing, so that every line
// offers the pattern's groups thousands of ways to end before it fails, then
// a second valid company block at the very end. With 16 or 20 repeats every
// line runs into the engine's limit for a start position. UTF-8, as the site
// serves it.

#include <string>

namespace lodexa::testing {

inline constexpr const char* kHostileFirstCompany = "杭州瑞康医疗器械有限公司";
inline constexpr const char* kHostileLastCompany = "宁波康达医疗器械有限公司";

inline std::string HostileCompanyPage(std::size_t size, int repeats = 20) {
    const std::string subject = "%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%CC";
    auto item = [](const char* label, const std::string& value) {
        return std::string("<ul><li class=\"mp6\">") + label + "</li><li class=\"mp7\">" + value +
               "</li></ul>";
    };
    auto head = [](const std::string& name) {
        return "<div class=\"mp4\"><b>" + name +
               "</b><br><br><span class=\"mtext\">王先生</span><br><br></div><div class=\"mp5\">";
    };
    const std::string contacts =
        item("电话：", "0571-88888888") + item("手机：", "13800000000") +
        item("传真：", "0571-88888889") +
        item("邮件：", "<a href=\"mailto:sales@ruikang.test?subject=" + subject +
                           "\" class=\"orange\" target=_blank>sales@ruikang.test</a>");
    const std::string last = head(kHostileLastCompany) + contacts + item("地址：", "宁波市") + "\n";
    std::string page = head(kHostileFirstCompany) + contacts + item("地址：", "杭州市") + "\n";
    std::string line = head("杭州某某医疗器械有限公司");
    for (int i = 0; i < repeats; ++i)
        line += contacts;
    line += "\n";
    while (page.size() + last.size() < size)
        page += line;
    return page + last;
}

}  // namespace lodexa::testing
