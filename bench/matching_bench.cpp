// Cost of what a harvest step does with a downloaded page: re-encode it from
// UTF-8 to GBK and match it with the step's pattern, reading every group.
// Pages are generated in the site's markup, with Chinese text in UTF-8; the
// hostile pages are the tests'.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "match/page_matcher.h"
#include "match/regex_matcher.h"
#include "net/utf8_to_gbk.h"
#include "platform/codepage.h"
#include "platform/regex_engine.h"
#include "tests/support/hostile_page.h"

namespace lodexa {
namespace {

const Text& SearchPattern() {
    static const Text pattern =
        FromUtf16(u"sup-name\"><a href=\"(.*?)\" target=\"_blank\" title=\"(.*?)\"", CodePage::Gbk);
    return pattern;
}

const Text& CompanyPattern() {
    static const Text pattern = FromUtf16(
        u"<div class=\"mp4\"><b>(.*?)</b><br><br><span class=\"mtext\">(.*?)</span><br><br></"
        u"div>[\\s]*?<div class=\"mp5\">[\\s]*?<ul><li class=\"mp6\">电话：</li><li "
        u"class=\"mp7\">(.*?)</li></ul>[\\s]*?<ul><li class=\"mp6\">手机：</li><li "
        u"class=\"mp7\">(.*?)</li></ul>[\\s]*?<ul><li class=\"mp6\">传真：</li><li "
        u"class=\"mp7\">(.*?)</li></ul>[\\s]*?<ul><li class=\"mp6\">邮件：</li><li "
        u"class=\"mp7\"><a "
        u"href=\"mailto:(.*?)subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%"
        u"CC\" "
        u"class=\"orange\" target=_blank>(.*?)</a></li></ul>[\\s]*?<ul><li "
        u"class=\"mp6\">地址：</li><li class=\"mp7\">(.*?)</li></ul>[\\s]*?",
        CodePage::Gbk);
    return pattern;
}

// Running text as the site's pages carry it: Chinese words with some Latin,
// digits and punctuation between them.
class Prose {
public:
    std::string Sentence(int words) {
        static const char* const kWords[] = {
            "医疗器械", "有限公司", "上海",    "北京", "深圳", "设备",       "产品",
            "销售",     "生产",     "供应",    "批发", "质量", "服务",       "一次性",
            "注射器",   "监护仪",   "手术",    "耗材", "经营", "许可证",     "，",
            "。",       "、",       "ISO9001", "CE",   "2024", "型号 A-100", "（新品）"};
        std::string out;
        for (int i = 0; i < words; ++i)
            out += kWords[random_() % std::size(kWords)];
        return out;
    }

private:
    std::mt19937 random_{2024};
};

std::string Chrome(Prose& prose, std::size_t size) {
    std::string out;
    while (out.size() < size) {
        out += "<div class=\"box\"><h3><a href=\"/news/" + std::to_string(out.size()) + ".html\">" +
               prose.Sentence(4) + "</a></h3>\r\n<p class=\"desc\">" + prose.Sentence(30) +
               "</p></div>\r\n";
    }
    return out;
}

// About 60 KB: 20 listings, each with its description, between navigation and footer.
std::string SearchPage() {
    Prose prose;
    std::string page = "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>" +
                       prose.Sentence(3) + "</title></head><body>\r\n" + Chrome(prose, 12000);
    for (int i = 0; i < 20; ++i) {
        std::string title = prose.Sentence(3) + "有限公司";
        page +=
            "<li class=\"sup-item\"><div class=\"sup-name\"><a href=\"http://www.example.cn/"
            "company/" +
            std::to_string(100000 + i) + "/\" target=\"_blank\" title=\"" + title + "\">" + title +
            "</a></div>\r\n<div class=\"sup-desc\">" + prose.Sentence(250) + "</div></li>\r\n";
    }
    return page + Chrome(prose, 8000) + "</body></html>\r\n";
}

// About 40 KB: one company block among products and news.
std::string CompanyPage() {
    Prose prose;
    auto item = [](const char* label, const std::string& value) {
        return "\r\n\t\t<ul><li class=\"mp6\">" + std::string(label) + "</li><li class=\"mp7\">" +
               value + "</li></ul>";
    };
    return "<html><head><title>" + prose.Sentence(3) + "</title></head><body>\r\n" +
           Chrome(prose, 20000) + "<div class=\"mp4\"><b>上海康达医疗器械有限公司</b><br><br>" +
           "<span class=\"mtext\">王先生</span><br><br></div>\r\n\t<div class=\"mp5\">" +
           item("电话：", "021-55667788") + item("手机：", "13800138000") +
           item("传真：", "021-55667789") +
           item("邮件：",
                "<a href=\"mailto:sales@kangda.example?subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%"
                "C3%BB%A7%B5%C4%D1%AF%C5%CC\" class=\"orange\" target=_blank>sales@kangda.example"
                "</a>") +
           item("地址：", "上海市浦东新区张江路88号") + "\r\n\t</div>\r\n" + Chrome(prose, 18000) +
           "</body></html>";
}

// About 1 MB of the site's markup without a listing or a company block.
std::string LargePage() {
    Prose prose;
    return "<html><body>\r\n" + Chrome(prose, 1 << 20) + "</body></html>";
}

// One harvest step's work on a downloaded page.
void Step(benchmark::State& state, const std::string& page, const Text& pattern) {
    for (auto _ : state) {
        Text text = Utf8ToGbk(page);
        RegexMatcher matcher;
        matcher.Create(pattern, text);
        for (int i = 1; i <= matcher.MatchCount(); ++i) {
            for (int j = 1; j <= matcher.SubMatchCount(); ++j) {
                benchmark::DoNotOptimize(matcher.SubMatchText(i, j));
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["page_kb"] = static_cast<double>(page.size()) / 1024.0;
}

void BM_SearchPageStep(benchmark::State& state) {
    Step(state, SearchPage(), SearchPattern());
}
void BM_CompanyPageStep(benchmark::State& state) {
    Step(state, CompanyPage(), CompanyPattern());
}
void BM_LargePageSearchStep(benchmark::State& state) {
    Step(state, LargePage(), SearchPattern());
}
void BM_LargePageCompanyStep(benchmark::State& state) {
    Step(state, LargePage(), CompanyPattern());
}

// The two halves of a step on the large page, to show where the time goes.
void BM_LargePageRecodeOnly(benchmark::State& state) {
    const std::string page = LargePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(Utf8ToGbk(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void BM_LargePageMatchOnly(benchmark::State& state) {
    const std::string page = LargePage();
    const Text text = Utf8ToGbk(page);
    for (auto _ : state) {
        RegexMatcher matcher;
        benchmark::DoNotOptimize(matcher.Create(SearchPattern(), text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

// Hostile company pages of 10 MB (tests/support/hostile_page.h), a whole
// company block at the very end: lines of near-complete blocks, `perLine` a
// line (0: lines of one block whose contacts repeat 20 times). Read as the
// harvest reads them, each block tried on its own; page-wide, as before; and
// a plain scan of the same bytes for the blocks' opening, as a yardstick.
std::string HostilePage(std::int64_t perLine) {
    return perLine == 0 ? testing::HostileCompanyPage(10 << 20)
                        : testing::NearBlocksPage(10 << 20, static_cast<int>(perLine));
}

void Found(benchmark::State& state, const std::string& page, std::size_t companies) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["companies"] = static_cast<double>(companies);
}

void BM_HostileBlockwise(benchmark::State& state) {
    const std::string page = HostilePage(state.range(0));
    std::size_t companies = 0;
    for (auto _ : state)
        companies = MatchPage(CompanyPattern(), page, {1}).size();
    Found(state, page, companies);
}

void BM_HostilePageWide(benchmark::State& state) {
    const std::string page = HostilePage(state.range(0));
    RegexEngine engine;
    engine.SetIgnoreCase(true);
    engine.SetMultiline(true);
    engine.SetGlobal(true);
    engine.SetPattern(ToUtf16(CompanyPattern(), CodePage::Gbk));
    std::u16string text;
    std::size_t companies = 0;
    for (auto _ : state) {
        Utf16ThroughGbk(page, text);
        companies = 0;
        engine.Visit(text, [&](const RegexMatch&) { ++companies; });
    }
    Found(state, page, companies);
}

void BM_HostilePlainScan(benchmark::State& state) {
    const std::string page = HostilePage(state.range(0));
    std::size_t openings = 0;
    for (auto _ : state) {
        openings = 0;
        for (std::size_t at = page.find("<div class=\"mp4\"><b>"); at != std::string::npos;
             at = page.find("<div class=\"mp4\"><b>", at + 1))
            ++openings;
        benchmark::DoNotOptimize(openings);
    }
    Found(state, page, openings);
}

BENCHMARK(BM_SearchPageStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompanyPageStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargePageSearchStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargePageCompanyStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargePageRecodeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargePageMatchOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostileBlockwise)
    ->Arg(0)
    ->Arg(11)
    ->Arg(13)
    ->Arg(20)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostilePageWide)
    ->Arg(0)
    ->Arg(11)
    ->Arg(13)
    ->Arg(20)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostilePlainScan)
    ->Arg(0)
    ->Arg(11)
    ->Arg(13)
    ->Arg(20)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lodexa

BENCHMARK_MAIN();
