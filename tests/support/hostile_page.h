#pragma once
// Company pages built to make the company-page pattern backtrack, with a valid
// company block at the very end. UTF-8, as the site serves them.

#include <string>

namespace lodexa::testing {

inline constexpr const char* kHostileFirstCompany = "杭州瑞康医疗器械有限公司";
inline constexpr const char* kHostileLastCompany = "宁波康达医疗器械有限公司";

namespace hostile {

inline std::string Item(const char* label, const std::string& value) {
    return std::string("<ul><li class=\"mp6\">") + label + "</li><li class=\"mp7\">" + value +
           "</li></ul>";
}

inline std::string Head(const std::string& name) {
    return "<div class=\"mp4\"><b>" + name +
           "</b><br><br><span class=\"mtext\">王先生</span><br><br></div><div class=\"mp5\">";
}

inline std::string Contacts() {
    const std::string subject = "%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%CC";
    return Item("电话：", "0571-88888888") + Item("手机：", "13800000000") +
           Item("传真：", "0571-88888889") +
           Item("邮件：", "<a href=\"mailto:sales@ruikang.test?subject=" + subject +
                              "\" class=\"orange\" target=_blank>sales@ruikang.test</a>");
}

// `line` again and again after `page`, up to `size` with `last` after them.
inline std::string Filled(std::string page, const std::string& line, const std::string& last,
                          std::size_t size) {
    while (page.size() + line.size() + last.size() < size)
        page += line;
    return page + last;
}

}  // namespace hostile

// A valid company block, then line after line of company blocks whose contact
// items repeat `repeats` times and whose address item is missing, so that
// every line offers the pattern's groups thousands of ways to end before it
// fails. Read page-wide, with 16 or 20 repeats every line ran into the
// engine's limit for a start position.
inline std::string HostileCompanyPage(std::size_t size, int repeats = 20) {
    using namespace hostile;
    const std::string last =
        Head(kHostileLastCompany) + Contacts() + Item("地址：", "宁波市") + "\n";
    std::string line = Head("杭州某某医疗器械有限公司");
    for (int i = 0; i < repeats; ++i)
        line += Contacts();
    return Filled(Head(kHostileFirstCompany) + Contacts() + Item("地址：", "杭州市") + "\n",
                  line + "\n", last, size);
}

// Lines of `perLine` company blocks that each lack only their address part,
// up to `size` bytes, then a whole company block at the very end: every
// block is tried, and each of them fails at its end.
inline std::string NearBlocksPage(std::size_t size, int perLine) {
    using namespace hostile;
    std::string line;
    for (int i = 0; i < perLine; ++i)
        line += Head("杭州某某医疗器械有限公司") + Contacts();
    const std::string last =
        Head(kHostileLastCompany) + Contacts() + Item("地址：", "宁波市") + "\n";
    return Filled("<html><body>\n", line + "\n", last, size);
}

}  // namespace lodexa::testing
