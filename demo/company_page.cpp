/*
 * Builds a company's page as one HTML string, appended in document order. It starts with the
 * shared head, then a breadcrumb. A side column follows with the contact block and a membership
 * box, then a content column with the introduction, product tiles, registration table and
 * same-trade links. The trade navigation and the shared foot close the page. Company text passes
 * through HtmlEscape before it enters the markup. AppendDirectoryHead opens a container that
 * AppendDirectoryFoot closes, so the head comes first and the foot last.
 */
#include "demo/company_page.h"

#include <string_view>

#include "demo/company_text.h"
#include "demo/directory_chrome.h"
#include "demo/html.h"

namespace lodexa::demo {
namespace {

// The fixed subject line the site puts into every inquiry mail link,
// percent-escaped bytes as its links carry them.
constexpr std::string_view kInquirySubject =
    "%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%CC";

// Label and value go in unescaped, so callers escape plain text first; this is what lets the mail
// row pass a ready-made link as its value.
std::string ContactItem(std::string_view label, std::string_view value) {
    return "<ul><li class=\"mp6\">" + std::string(label) + "</li><li class=\"mp7\">" +
           std::string(value) + "</li></ul>";
}

void AppendContactBlock(std::string& page, const Company& company) {
    // Escaped once here because the address appears twice in the mail row, as the mailto target
    // and as the visible link text.
    const std::string email = HtmlEscape(company.email);
    page += "<div class=\"mp1\">\n<div class=\"mp2\">联系方式</div>\n";
    page += "<div class=\"mp4\"><b>" + HtmlEscape(company.name) +
            "</b><br><br><span class=\"mtext\">" + HtmlEscape(company.contact) +
            "</span><br><br></div>\n";
    page += "        <div class=\"mp5\">\n";
    page += "          " + ContactItem("电话：", HtmlEscape(company.telephone)) + "\n";
    page += "          " + ContactItem("手机：", HtmlEscape(company.mobile)) + "\n";
    page += "          " + ContactItem("传真：", HtmlEscape(company.fax)) + "\n";
    // The subject constant is appended as it stands, already percent-escaped, after "?subject=".
    page += "          " +
            ContactItem("邮件：", "<a href=\"mailto:" + email +
                                      "?subject=" + std::string(kInquirySubject) +
                                      "\" class=\"orange\" target=_blank>" + email + "</a>") +
            "\n";
    page += "          " + ContactItem("地址：", HtmlEscape(company.address)) + "\n";
    page += "        </div>\n</div>\n";
}

// One tile per product, in the company's order; an empty product list leaves the box without
// tiles. Each tile links to "#contact", the id of the side column that RenderCompanyPage opens
// around the contact block.
void AppendProducts(std::string& page, const Company& company) {
    page +=
        "<div class=\"box\">\n<h3>主营产品</h3>\n<div class=\"bd\" style=\"overflow:hidden\">\n";
    for (const std::string& product : company.products) {
        const std::string name = HtmlEscape(product);
        page += "  <div class=\"prod\"><a href=\"#contact\" title=\"" + name +
                "\"><img src=\"/images/nopic.gif\" alt=\"" + name +
                "\"></a><p><a href=\"#contact\">" + name + "</a></p><p>" +
                HtmlEscape(company.city) + "厂家直销，规格齐全，支持定制，量大从优。</p></div>\n";
    }
    page += "</div>\n</div>\n";
}

void AppendRegistration(std::string& page, const Company& company) {
    page += "<div class=\"box\">\n<h3>工商信息</h3>\n<div class=\"bd\"><table class=\"info\">\n";
    page += "<tr><th>企业名称</th><td>" + HtmlEscape(company.name) + "</td><th>成立时间</th><td>" +
            std::to_string(company.founded) + "年</td></tr>\n";
    page += "<tr><th>所属行业</th><td>" + HtmlEscape(company.industry) +
            "</td><th>员工人数</th><td>" + std::to_string(company.employees) + "人</td></tr>\n";
    page += "<tr><th>经营模式</th><td>生产型</td><th>所在地区</th><td>" + HtmlEscape(company.city) +
            "</td></tr>\n";
    // Joined with the same separator CompanyIntro uses, then escaped as one string.
    page += "<tr><th>主营产品</th><td colspan=\"3\">" + HtmlEscape(ProductList(company, "、")) +
            "</td></tr>\n";
    page += "</table></div>\n</div>\n";
}

// Each link points at /company/<id>.html, the path DemoSite routes to its company handler; an
// empty span gives an empty list.
void AppendSameTrade(std::string& page, std::span<const Company* const> sameTrade) {
    page += "<div class=\"box\">\n<h3>同行业企业推荐</h3>\n<div class=\"bd\"><ul>\n";
    for (const Company* other : sameTrade) {
        const std::string title = HtmlEscape(other->title);
        page += "  <li><a href=\"/company/" + std::to_string(other->id) +
                ".html\" target=\"_blank\" title=\"" + title + "\">" + title + "</a> <span>" +
                HtmlEscape(ProductList(*other, " ")) + "</span></li>\n";
    }
    page += "</ul></div>\n</div>\n";
}

}  // namespace

std::string RenderCompanyPage(const Company& company, std::span<const Company* const> sameTrade) {
    const std::string name = HtmlEscape(company.name);
    std::string page;
    // Reserving up front spares repeated reallocation as the many appends below grow the page.
    page.reserve(48 * 1024);
    // The raw name goes in because AppendDirectoryHead escapes the title itself; passing the
    // escaped name would escape it twice.
    AppendDirectoryHead(page, company.name + " - 联系方式", company.industry);
    page += "<div class=\"crumb\">当前位置：<a href=\"/\">首页</a> &gt; <a href=\"" +
            SearchLink(company.industry, 1) + "\">" + HtmlEscape(company.industry) + "</a> &gt; " +
            name + "</div>\n";

    // This id is the "#contact" target of every product link.
    page += "<div class=\"side\" id=\"contact\">\n";
    AppendContactBlock(page, company);
    // MemberYears yields 1 to 12; the status and login lines are the same fixed text for every
    // company.
    page += "<div class=\"box\"><h3>诚信档案</h3><div class=\"bd\">会员年限：第" +
            std::to_string(MemberYears(company)) +
            "年<br>认证状态：已认证<br>最近登录：三天内</div></div>\n";
    page += "</div>\n";

    page += "<div class=\"content\">\n";
    page += "<div class=\"box\">\n<h3>公司介绍</h3>\n<div class=\"bd\">\n<p>" +
            HtmlEscape(CompanyIntro(company)) + "</p>\n";
    page +=
        "<p>公司拥有完善的质量管理体系和先进的生产检测设备，严格按照国家及行业标准组织生产，"
        "可根据客户需求提供来样加工、来图定制等服务。我们秉承诚信经营、互利共赢的原则，"
        "竭诚为广大客户提供优质的产品和周到的售后服务。</p>\n";
    page +=
        "<p>如需了解产品价格、规格参数或样品，请通过页面上的联系方式与我们联系，"
        "我们将在一个工作日内回复您的询盘。</p>\n</div>\n</div>\n";
    AppendProducts(page, company);
    AppendRegistration(page, company);
    AppendSameTrade(page, sameTrade);
    page += "</div>\n";

    // Clears the floats of the side and content columns before the trade navigation is appended.
    page += "<div style=\"clear:both\"></div>\n";
    AppendTradeNavigation(page);
    AppendDirectoryFoot(page);
    return page;
}

}  // namespace lodexa::demo
