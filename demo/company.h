#pragma once
// One fictional company of the demo directory. Texts are UTF-8.

#include <string>
#include <vector>

namespace lodexa::demo {

struct Company {
    int id = 0;         // the number in the company page's address, from 1
    std::string name;   // full name, as the company page shows it
    std::string title;  // as the result listings show it
    std::string city;   // without "市"
    std::string industry;
    std::vector<std::string> products;
    std::string contact;
    std::string telephone;
    std::string mobile;
    std::string fax;
    std::string email;
    std::string address;
    int founded = 0;  // year
    int employees = 0;

    bool operator==(const Company&) const = default;
};

}  // namespace lodexa::demo
