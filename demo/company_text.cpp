/*
 * Derives the text a company's listing and page share from its fields alone.
 */
#include "demo/company_text.h"

namespace lodexa::demo {

std::string ProductList(const Company& company, std::string_view separator) {
    std::string out;
    for (const std::string& product : company.products) {
        if (!out.empty()) out += separator;
        out += product;
    }
    return out;
}

std::string CompanyIntro(const Company& company) {
    return company.name + "成立于" + std::to_string(company.founded) + "年，地处" + company.city +
           "，是一家专业从事" + ProductList(company, "、") + "研发、生产和销售的" +
           company.industry + "企业，现有员工" + std::to_string(company.employees) +
           "余人。公司坚持“质量第一、信誉至上”的经营理念，产品畅销全国各地，欢迎新老客户来电咨询、"
           "洽谈合作。";
}

int MemberYears(const Company& company) {
    // Evaluated as 1 + ((id * 7) % 12): id 5 gives 35 % 12 = 11, so 12; id 12 gives 0, so 1.
    return 1 + company.id * 7 % 12;
}

}  // namespace lodexa::demo
