#pragma once
// The words fictional companies are made of: places, brand syllables,
// industries with their products, people's names, roads.

#include <array>
#include <span>
#include <string_view>

namespace lodexa::demo {

struct City {
    std::string_view province;  // empty for the municipalities
    std::string_view name;      // without "市"
    std::string_view areaCode;
    std::array<std::string_view, 4> districts;
};

struct Syllable {
    std::string_view hanzi;
    std::string_view pinyin;
};

struct Industry {
    std::string_view name;                      // what the company pages call the trade
    std::array<std::string_view, 3> nameWords;  // what company names call it
    std::array<std::string_view, 8> products;
    int weight;  // share of the companies, relative to the other industries
};

std::span<const City> Cities();
std::span<const Syllable> BrandSyllables();
std::span<const Industry> Industries();
std::span<const std::string_view> CompanySuffixes();
std::span<const std::string_view> Surnames();
std::span<const std::string_view> GivenNames();
std::span<const std::string_view> Roads();
std::span<const std::string_view> AddressDetails();

}  // namespace lodexa::demo
