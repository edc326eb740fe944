/*
 * Renders one result page of the keyword search into a single string. RenderSearchPage writes the
 * shared head and trade navigation, then a crumb and the total, one AppendListing block per
 * company on the page, a pager from AppendPager and a row of related industry searches, and ends
 * with the shared foot. The keyword goes raw into the head and the pager, whose links query-escape
 * it, and HTML-escaped into the page's own text.
 */
#include "demo/search_page.h"

#include <algorithm>

#include "demo/company_text.h"
#include "demo/directory.h"
#include "demo/directory_chrome.h"
#include "demo/html.h"
#include "demo/word_tables.h"

namespace lodexa::demo {
namespace {

void AppendListing(std::string& page, std::string_view host, const Company& company) {
    // An absolute address on the host the request named, so a listing opens on the site it was
    // found on; the same url serves the image, the name and the shop link.
    const std::string url =
        "http://" + HtmlEscape(host) + "/company/" + std::to_string(company.id) + ".html";
    // Escaped once here and used for both the title attributes and the visible name.
    const std::string title = HtmlEscape(company.title);
    page += "<div class=\"sup-item\">\n";
    page += "  <div class=\"sup-img\"><a href=\"" + url + "\" target=\"_blank\" title=\"" + title +
            "\"><img src=\"/images/nopic.gif\" alt=\"" + title + "\"></a></div>\n";
    page += "  <div class=\"sup-info\">\n";
    page += "    <div class=\"sup-name\"><a href=\"" + url + "\" target=\"_blank\" title=\"" +
            title + "\">" + title + "</a><em>第" + std::to_string(MemberYears(company)) +
            "年</em></div>\n";
    page += "    <div class=\"sup-desc\">主营产品：" + HtmlEscape(ProductList(company, "、")) +
            "</div>\n";
    page += "    <div class=\"sup-desc\">所属行业：" + HtmlEscape(company.industry) +
            "　经营模式：生产型　员工人数：" + std::to_string(company.employees) + "人</div>\n";
    page += "    <div class=\"sup-addr\">所在地区：" + HtmlEscape(company.city) + "</div>\n";
    page += "    <div class=\"sup-intro\">" + HtmlEscape(CompanyIntro(company)) + "</div>\n";
    page += "  </div>\n";
    page += "  <div class=\"sup-act\"><a href=\"" + url +
            "\" target=\"_blank\" rel=\"nofollow\">进入商铺</a><a class=\"ask\" "
            "href=\"/inquiry/?id=" +
            std::to_string(company.id) + "\" rel=\"nofollow\">发送询价</a></div>\n";
    page += "</div>\n";
}

void AppendPager(std::string& page, std::string_view keyword, long long current,
                 long long pageCount) {
    page += "<div class=\"pages\">";
    // There is no previous link on page 1, nor past the last page: a request for page 9 of 3 still
    // gets a pager, just without it.
    if (current > 1 && current <= pageCount) {
        page += "<a href=\"" + SearchLink(keyword, current - 1) + "\">上一页</a>";
    }
    // Shows a window of at most ten page numbers, four of them before the current one where
    // possible. Page 7 of 20 shows 3 to 12, page 19 of 20 shows 11 to 20, and with no results
    // (pageCount 0) the loop shows nothing.
    const long long first = std::max(1LL, std::min(current - 4, pageCount - 9));
    const long long last = std::min(pageCount, first + 9);
    for (long long p = first; p <= last; ++p) {
        if (p == current) {
            page += "<span class=\"cur\">" + std::to_string(p) + "</span>";
        } else {
            page += "<a href=\"" + SearchLink(keyword, p) + "\">" + std::to_string(p) + "</a>";
        }
    }
    if (current < pageCount) {
        page += "<a href=\"" + SearchLink(keyword, current + 1) + "\">下一页</a>";
    }
    page += "<span>共" + std::to_string(pageCount) + "页</span></div>\n";
}

}  // namespace

std::string RenderSearchPage(const SearchPageContent& content) {
    const std::string keyword = HtmlEscape(content.keyword);
    std::string page;
    // Room for a full page in one allocation, which spares repeated growth while appending.
    page.reserve(64 * 1024);
    AppendDirectoryHead(page, content.keyword.empty() ? "企业库" : content.keyword,
                        content.keyword);
    AppendTradeNavigation(page);

    page += "<div class=\"content\">\n";
    page +=
        "<div class=\"crumb\">当前位置：<a href=\"/\">首页</a> &gt; <a "
        "href=\"/search/index.php?_d=company&amp;_a=company_s_search&amp;f=search\">企业库</a> "
        "&gt; " +
        keyword + "</div>\n";
    page += "<div class=\"total\">找到与“" + keyword + "”相关的企业 <b>" +
            std::to_string(content.total) + "</b> 家</div>\n";
    page += "<div class=\"sup-list\">\n";
    for (const Company* company : content.listings)
        AppendListing(page, content.host, *company);
    page += "</div>\n";
    if (content.listings.empty()) {
        page += "<div class=\"none\">抱歉，没有找到与“" + keyword +
                "”相关的企业，请更换关键词或减少条件后再试。</div>\n";
    }
    // Rounded up, so a partly filled last page counts as a page; a total of 0 gives 0 pages.
    const auto pageCount =
        static_cast<long long>((content.total + kListingsPerPage - 1) / kListingsPerPage);
    AppendPager(page, content.keyword, content.page, pageCount);

    page += "<div class=\"related\">相关搜索：";
    for (const Industry& industry : Industries()) {
        page += "<a href=\"" + SearchLink(industry.name, 1) + "\">" + std::string(industry.name) +
                "厂家</a>";
    }
    page += "</div>\n</div>\n";
    AppendDirectoryFoot(page);
    return page;
}

}  // namespace lodexa::demo
