/*
 * Writes the frame every directory page shares. AppendDirectoryHead emits everything from the
 * doctype through the top bar, header, search form and menu, and opens the main container. The
 * page then adds its own columns, AppendTradeNavigation adds the trade sidebar, and
 * AppendDirectoryFoot closes the container and the document. The calls must run in that order on
 * one string, since the foot closes what the head opened.
 */
#include "demo/directory_chrome.h"

#include "demo/html.h"
#include "demo/word_tables.h"

namespace lodexa::demo {
namespace {

// Products per trade in the navigation; the rest show on the trade's pages.
constexpr std::size_t kNavigationProducts = 6;

// One inline style sheet in each page's head. Besides the header, menu and footer, it styles the
// classes the company page writes: mp1 to mp7, box, prod and info.
constexpr std::string_view kStyleSheet = R"(<style type="text/css">
body{margin:0;padding:0;font:12px/1.6 "Microsoft YaHei","WenQuanYi Micro Hei",SimSun,sans-serif;color:#333;background:#f4f5f7}
a{color:#1a4f9c;text-decoration:none}a:hover{color:#e4393c;text-decoration:underline}
ul,li{margin:0;padding:0;list-style:none}img{border:0}
.topbar{height:30px;line-height:30px;background:#2d3a4b;color:#c9d1dc}
.topbar a{color:#c9d1dc;margin:0 6px}.topbar .wrap{width:1190px;margin:0 auto}
.header{width:1190px;margin:0 auto;height:90px;position:relative}
.header .logo{position:absolute;left:0;top:18px;font-size:28px;font-weight:bold;color:#1a4f9c}
.header .logo em{font-style:normal;font-size:14px;color:#888;margin-left:8px}
.header form{position:absolute;left:330px;top:26px}
.header .kw{width:420px;height:34px;border:2px solid #1a4f9c;padding:0 8px;font-size:14px}
.header .btn{width:90px;height:38px;background:#1a4f9c;color:#fff;border:0;font-size:15px;cursor:pointer}
.header .hot{position:absolute;left:330px;top:66px;color:#888}.header .hot a{color:#888;margin-right:8px}
.nav{background:#1a4f9c;height:40px;line-height:40px}.nav ul{width:1190px;margin:0 auto}
.nav li{float:left;padding:0 18px}.nav li a{color:#fff;font-size:14px}.nav li.cur{background:#0f3a78}
.main{width:1190px;margin:12px auto;overflow:hidden}
.side{float:left;width:230px;background:#fff;border:1px solid #e3e6ea}
.side h2{height:36px;line-height:36px;background:#eef2f8;font-size:14px;padding-left:12px;margin:0}
.side dl{margin:0;padding:8px 12px;border-bottom:1px dashed #e3e6ea}
.side dt{font-weight:bold;color:#222}.side dd{margin:0}.side dd a{display:inline-block;margin-right:8px;color:#666}
.content{float:right;width:944px}
.crumb{height:30px;line-height:30px;color:#888}.crumb a{color:#888}
.total{background:#fff;border:1px solid #e3e6ea;padding:8px 12px;margin-bottom:10px}.total b{color:#e4393c}
.sup-item{background:#fff;border:1px solid #e3e6ea;border-top:0;padding:14px 12px;overflow:hidden}
.sup-item:first-child{border-top:1px solid #e3e6ea}
.sup-img{float:left;width:110px}.sup-img img{width:100px;height:75px;background:#f0f0f0}
.sup-info{float:left;width:620px}.sup-info div{margin-bottom:3px}
.sup-name a{font-size:15px;font-weight:bold}.sup-name em{font-style:normal;color:#f60;border:1px solid #f60;padding:0 4px;margin-left:8px;font-size:11px}
.sup-desc{color:#666}.sup-addr{color:#999}.sup-intro{color:#777;height:38px;overflow:hidden}
.sup-act{float:right;width:180px;text-align:right}.sup-act a{display:inline-block;margin:4px 0 0 6px;padding:2px 10px;border:1px solid #1a4f9c;border-radius:2px}
.sup-act a.ask{background:#ff7300;border-color:#ff7300;color:#fff}
.none{background:#fff;border:1px solid #e3e6ea;padding:60px 0;text-align:center;color:#999;font-size:14px}
.pages{text-align:center;margin:18px 0}.pages a,.pages span{display:inline-block;min-width:28px;height:28px;line-height:28px;margin:0 2px;border:1px solid #ddd;background:#fff}
.pages span.cur{background:#1a4f9c;color:#fff;border-color:#1a4f9c}
.related{background:#fff;border:1px solid #e3e6ea;padding:10px 12px}.related a{margin-right:14px}
.mp1{background:#fff;border:1px solid #e3e6ea;margin-bottom:10px}.mp2{height:36px;line-height:36px;background:#eef2f8;padding-left:12px;font-size:14px;font-weight:bold}
.mp4{padding:12px;font-size:13px}.mp4 b{font-size:15px;color:#222}.mtext{color:#555}
.mp5{padding:0 12px 12px}.mp5 ul{overflow:hidden;border-bottom:1px dotted #e3e6ea;padding:4px 0}
.mp6{float:left;width:48px;color:#888}.mp7{float:left;width:150px;word-break:break-all}
.orange{color:#ff7300}
.box{background:#fff;border:1px solid #e3e6ea;margin-bottom:10px}.box h3{height:36px;line-height:36px;margin:0;padding-left:12px;background:#eef2f8;font-size:14px}
.box .bd{padding:12px;line-height:1.9}.prod{float:left;width:200px;margin:0 12px 12px 0;text-align:center}
.prod img{width:180px;height:135px;background:#f0f0f0}.info td{padding:6px 10px;border:1px solid #eee}.info th{width:100px;background:#fafafa;border:1px solid #eee;font-weight:normal;color:#888}
.footer{border-top:3px solid #1a4f9c;background:#fff;padding:18px 0;text-align:center;color:#999;line-height:2}.footer a{color:#666;margin:0 8px}
</style>
)";

// Fixed footer; its links lead to paths DemoSite has no route for, which answer with the not-found
// page, and its text says all the data is generated.
constexpr std::string_view kFooter = R"(<div class="footer">
  <p><a href="/about.html" rel="nofollow">关于我们</a>|<a href="/help.html" rel="nofollow">帮助中心</a>|<a href="/join.html" rel="nofollow">免费入驻</a>|<a href="/rules.html" rel="nofollow">服务条款</a>|<a href="/privacy.html" rel="nofollow">隐私声明</a>|<a href="/contact.html" rel="nofollow">联系我们</a>|<a href="/sitemap.html">网站地图</a></p>
  <p>本站为 Lodexa 自带的演示名录，所有企业、人名、电话、邮箱与地址均为程序随机生成，与任何真实单位和个人无关。</p>
  <p>演示数据仅供测试企业名录采集功能使用 · 版权所有 &copy; Lodexa</p>
</div>
)";

}  // namespace

void AppendDirectoryHead(std::string& page, std::string_view title, std::string_view keyword) {
    page += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n";
    // The title is escaped here, so callers pass raw text; the directory name is appended
    // unescaped.
    page += "<title>" + HtmlEscape(title) + " - " + std::string(kDirectoryName) + "</title>\n";
    // The keyword is escaped in both places it appears, this attribute and the search box's value.
    page += "<meta name=\"keywords\" content=\"企业名录,供应商,生产厂家," + HtmlEscape(keyword) +
            "\">\n";
    page += "<meta name=\"description\" content=\"" + std::string(kDirectoryName) +
            "收录各行业生产厂家、供应商的联系方式与主营产品，演示数据由程序生成。\">\n";
    page += kStyleSheet;
    // chkForm stops the form from submitting an empty keyword in the browser; requests sent
    // directly bypass it.
    page +=
        "<script type=\"text/javascript\">var siteRoot='/';function chkForm(f){if(f.terms."
        "value==''){alert('请输入关键词');return false;}return true;}</script>\n";
    page += "</head>\n<body>\n";
    // The login, registration and member links have no route and answer with the not-found page.
    page += "<div class=\"topbar\"><div class=\"wrap\">您好，欢迎来到" +
            std::string(kDirectoryName) +
            "！<a href=\"/member/login.html\" rel=\"nofollow\">请登录</a><a "
            "href=\"/member/register.html\" rel=\"nofollow\">免费注册</a><a "
            "href=\"/member/\" rel=\"nofollow\">会员中心</a><a "
            "href=\"/help.html\">帮助</a></div></div>\n";
    page += "<div class=\"header\">\n  <div class=\"logo\">Lodexa<em>演示名录</em></div>\n";
    // The form sends GET to /search/index.php with the keyword as "terms"; AnswerSearch reads only
    // terms and p, so the hidden fields have no effect on the results.
    page +=
        "  <form action=\"/search/index.php\" method=\"get\" onsubmit=\"return chkForm(this)\">"
        "<input type=\"hidden\" name=\"_d\" value=\"company\"><input type=\"hidden\" name=\"_a\" "
        "value=\"company_s_search\"><input type=\"hidden\" name=\"f\" value=\"search\">"
        "<input class=\"kw\" type=\"text\" name=\"terms\" value=\"" +
        HtmlEscape(keyword) +
        "\" maxlength=\"50\"><input class=\"btn\" type=\"submit\" value=\"搜 索\"></form>\n";
    page += "  <div class=\"hot\">热门搜索：";
    // One link per trade, each to page 1 of a search for the trade's name, in Industries order.
    for (const Industry& industry : Industries()) {
        page += "<a href=\"" + SearchLink(industry.name, 1) + "\">" + std::string(industry.name) +
                "</a>";
    }
    page += "</div>\n</div>\n";
    // The company-library link carries no terms, so its search has no words and lists every
    // company; the other menu paths have no route and get the not-found page.
    page +=
        "<div class=\"nav\"><ul><li><a href=\"/\">首页</a></li><li class=\"cur\"><a "
        "href=\"/search/index.php?_d=company&amp;_a=company_s_search&amp;f=search\">企业库</a>"
        "</li><li><a href=\"/product/\">产品库</a></li><li><a href=\"/buy/\">求购信息</a></li>"
        "<li><a href=\"/news/\">行业资讯</a></li><li><a href=\"/expo/\">展会</a></li><li><a "
        "href=\"/member/join.html\" rel=\"nofollow\">免费入驻</a></li></ul></div>\n";
    page += "<div class=\"main\">\n";
}

void AppendTradeNavigation(std::string& page) {
    page += "<div class=\"side\">\n<h2>行业分类</h2>\n";
    // For each trade, a heading linking to its search, then links to searches for its first
    // kNavigationProducts products.
    for (const Industry& industry : Industries()) {
        page += "<dl>\n  <dt><a href=\"" + SearchLink(industry.name, 1) + "\" title=\"" +
                std::string(industry.name) + "企业名录\">" + std::string(industry.name) +
                "</a></dt>\n  <dd>";
        for (std::size_t i = 0; i < kNavigationProducts; ++i) {
            const std::string_view product = industry.products[i];
            page += "<a href=\"" + SearchLink(product, 1) + "\">" + std::string(product) + "</a>";
        }
        page += "</dd>\n</dl>\n";
    }
    page += "</div>\n";
}

void AppendDirectoryFoot(std::string& page) {
    page += "</div>\n";
    page += kFooter;
    page += "</body>\n</html>\n";
}

}  // namespace lodexa::demo
