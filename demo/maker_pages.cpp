/*
 * Builds the maker's pages and the site's 404 and 503 pages as complete HTML documents. Every page
 * goes through MakerPage, which wraps a ready-made body in the same doctype, head, style sheet,
 * centred wrapper and note line, so all four share one look. Each public function only supplies a
 * title and a literal body.
 */
#include "demo/maker_pages.h"

#include <string_view>

namespace lodexa::demo {
namespace {

// Shared by every page; the .banner rule sets the size of the image that the home and banner pages
// show.
constexpr std::string_view kMakerStyle = R"(<style>
body{margin:0;font:14px/1.8 "Microsoft YaHei","WenQuanYi Micro Hei",sans-serif;color:#333;background:#fafbfc}
.wrap{width:860px;margin:0 auto;padding:24px 0}h1{font-size:26px;color:#1f6fd1;margin:0 0 6px}
h2{font-size:18px;border-left:4px solid #1f6fd1;padding-left:10px;margin-top:28px}
.note{color:#888;font-size:12px}a{color:#1f6fd1}ol li,ul li{margin:4px 0}
.banner{margin:16px 0;border:1px solid #dde3ea;width:435px;height:40px}
</style>
)";

// Title and body are inserted as given, so both must already be valid HTML; every caller here
// passes literals.
std::string MakerPage(std::string_view title, std::string_view body) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    page += title;
    page += "</title>\n";
    page += kMakerStyle;
    page += "</head>\n<body>\n<div class=\"wrap\">\n";
    page += body;
    page += "<p class=\"note\">Lodexa 作者主页 · 本页内容随程序一同提供，仅用于演示。</p>\n";
    page += "</div>\n</body>\n</html>\n";
    return page;
}

}  // namespace

std::string RenderMakerHomePage() {
    return MakerPage("Lodexa 企业名录采集器 - 作者主页", R"(<h1>Lodexa 企业名录采集器</h1>
<p>Lodexa 是一个小巧的桌面工具：输入关键词，按下“搜  索”，它便自动逐页读取企业名录网站的搜索结果，
再逐家打开企业页面，把公司名称、联系人、电话、手机、传真、邮箱和地址整理进列表。</p>
<p><a href="/gg/index.html"><img class="banner" src="/gg/gg.gif" alt="Lodexa 企业名录采集"></a></p>
<h2>使用方法</h2>
<ol>
<li>在“关键词”框中输入行业或产品名称，例如“医疗器械”。</li>
<li>点击“搜  索”开始采集，结果会实时出现在列表中；点击“停止搜索”即可暂停。</li>
<li>在列表上单击右键，可将名录导出为 TXT 文档或 Excel 表格。</li>
</ol>
<h2>更新记录</h2>
<ul>
<li>2.0：改为在 Linux 桌面上运行，附带本地演示名录，无需联网即可体验。</li>
<li>1.5：导出 Excel 表格时不再卡住窗口。</li>
<li>1.0：第一个公开版本。</li>
</ul>
<h2>联系作者</h2>
<p>使用中遇到问题或有改进建议，欢迎在本页留言。</p>
)");
}

std::string RenderBannerPage() {
    return MakerPage("Lodexa 企业名录采集 - 推广", R"(<h1>关键词搜索 · 自动翻页 · 一键导出</h1>
<p><img class="banner" src="/gg/gg.gif" alt="Lodexa 企业名录采集"></p>
<p>Lodexa 帮您把分散在名录网站上的企业联系方式整理成一张表：搜索、翻页、去重和导出都由程序自动完成。</p>
<ul>
<li>按关键词采集，支持任意行业和产品名称；</li>
<li>自动跳过已经采集过的企业；</li>
<li>一键导出 TXT 文档或 Excel 表格。</li>
</ul>
<p><a href="/">返回作者主页</a></p>
)");
}

// Links back to "/", the same address the banner page returns to.
std::string RenderNotFoundPage() {
    return MakerPage("404 页面不存在", R"(<h1>404 页面不存在</h1>
<p>您访问的页面已被删除或从未存在，请检查网址是否正确。</p>
<p><a href="/">返回首页</a></p>
)");
}

// Unlike the 404 page, this one has no link back, because the site itself is down.
std::string RenderServiceUnavailablePage() {
    return MakerPage("503 服务暂时不可用", R"(<h1>503 服务暂时不可用</h1>
<p>网站正在维护或访问人数过多，请稍后再试。</p>
)");
}

}  // namespace lodexa::demo
