/*
 * Splits both cookie texts at ";" and lets each response entry shadow the kept entry of the same
 * name. It then drops deleted entries and exact repeats and rejoins the rest.
 */
#include "net/merge_cookies.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace lodexa {
namespace {

// Removes ASCII spaces and full-width spaces, stepping over whole characters.
Text WithoutSpaces(std::string_view text) {
    Text out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t width =
            IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        const std::string_view character = text.substr(i, width);
        if (character != " " && character != "\xA1\xA1") out += character;
        i += width;
    }
    return out;
}

std::vector<Text> Entries(std::string_view text) {
    std::vector<Text> entries;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) entries.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::string_view NameOf(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

}  // namespace

void MergeCookies(Text& Cookies, Text& CookiesOut) {
    Cookies = WithoutSpaces(Cookies);
    CookiesOut = WithoutSpaces(CookiesOut);

    std::vector<Text> combined = Entries(CookiesOut);
    for (Text& entry : Entries(Cookies)) {
        // combined grows as entries are added, so a later kept entry that repeats an earlier kept
        // name is dropped too. For example, "a=1;a=2" with no response cookies keeps "a=1".
        const bool named = std::any_of(combined.begin(), combined.end(), [&](const Text& known) {
            return NameOf(known) == NameOf(entry);
        });
        if (!named) combined.push_back(std::move(entry));
    }

    Text merged;
    std::vector<std::string_view> kept;
    for (const Text& entry : combined) {
        // A "name=deleted" entry has already shadowed the kept entry of its name above, so it
        // removes that cookie altogether.
        if (entry.ends_with("=deleted")) continue;
        if (std::find(kept.begin(), kept.end(), entry) != kept.end()) continue;
        kept.push_back(entry);
        if (!merged.empty()) merged += "; ";
        merged += entry;
    }
    Cookies = merged;
}

}  // namespace lodexa
