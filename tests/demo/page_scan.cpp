/*
 * Matches the harvesters' two fixed patterns by backtracking. Tokens splits a pattern into
 * literals, lazy groups and white-space gaps, and MatchFrom tries those tokens recursively from
 * one position. ScanAll retries at every occurrence of the opening literal. MatchFrom pushes and
 * pops captured text in one shared vector as it backtracks, so after a success the vector holds
 * exactly one string per group.
 */
#include "tests/demo/page_scan.h"

#include <string>

namespace lodexa::testing {
namespace {

enum class Piece { Literal, Group, Space };

struct Token {
    Piece piece;
    std::string_view text;  // for literals
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Matches tokens[t...] at `at`; a group tries each end up to the next line feed.
bool MatchFrom(std::string_view page, const std::vector<Token>& tokens, std::size_t t,
               std::size_t at, std::vector<std::string>& groups) {
    // All tokens are used up, so the match succeeds whatever text follows.
    if (t == tokens.size()) return true;
    const Token& token = tokens[t];
    switch (token.piece) {
        case Piece::Literal:
            // A literal advances only after it matched, so at never passes the page's end and
            // substr stays in range.
            return page.substr(at).starts_with(token.text) &&
                   MatchFrom(page, tokens, t + 1, at + token.text.size(), groups);
        case Piece::Space: {
            std::size_t end = at;
            while (end < page.size() && IsSpace(page[end]))
                ++end;
            // The shortest gap is tried first, as "*?" does.
            for (std::size_t stop = at; stop <= end; ++stop) {
                if (MatchFrom(page, tokens, t + 1, stop, groups)) return true;
            }
            return false;
        }
        case Piece::Group:
            // Groups are tried shortest first. The break after a line feed lets a group end before
            // one but never contain it. For example, "ab\ncd" from 0 tries "", "a" and "ab", then
            // stops.
            for (std::size_t end = at; end <= page.size(); ++end) {
                groups.emplace_back(page.substr(at, end - at));
                if (MatchFrom(page, tokens, t + 1, end, groups)) return true;
                // The pop on failure keeps the captured groups in step with the tokens matched so
                // far.
                groups.pop_back();
                if (end == page.size() || page[end] == '\n') break;
            }
            return false;
    }
    return false;
}

// Token list of a pattern written with "(.*?)" for groups and "[\s]*?" for gaps.
std::vector<Token> Tokens(std::string_view pattern) {
    static constexpr std::string_view kGroup = "(.*?)";
    static constexpr std::string_view kSpace = "[\\s]*?";
    std::vector<Token> tokens;
    while (!pattern.empty()) {
        const std::size_t group = pattern.find(kGroup);
        const std::size_t space = pattern.find(kSpace);
        // Both finds give npos when absent, so min picks whichever special token comes first.
        const std::size_t next = std::min(group, space);
        // When next is 0, the pattern starts with a special token and no empty literal is added.
        if (next > 0) tokens.push_back({Piece::Literal, pattern.substr(0, next)});
        // With no special token left, the rest of the pattern is one literal and splitting ends.
        if (next == std::string_view::npos) break;
        const bool isGroup = next == group;
        tokens.push_back({isGroup ? Piece::Group : Piece::Space, {}});
        pattern.remove_prefix(next + (isGroup ? kGroup.size() : kSpace.size()));
    }
    return tokens;
}

std::vector<std::vector<std::string>> ScanAll(std::string_view page, std::string_view pattern,
                                              bool firstOnly) {
    const std::vector<Token> tokens = Tokens(pattern);
    // Both patterns start with literal text, which serves as the anchor to search for.
    const std::string_view opening = tokens.front().text;
    std::vector<std::vector<std::string>> matches;
    std::size_t at = page.find(opening);
    while (at != std::string_view::npos) {
        std::vector<std::string> groups;
        if (MatchFrom(page, tokens, 0, at, groups)) {
            matches.push_back(groups);
            if (firstOnly) break;
        }
        // The search restarts one byte after the last start, so overlapping matches are also
        // found.
        at = page.find(opening, at + 1);
    }
    return matches;
}

constexpr std::string_view kSearchPattern =
    R"re(sup-name"><a href="(.*?)" target="_blank" title="(.*?)")re";

constexpr std::string_view kCompanyPattern =
    R"re(<div class="mp4"><b>(.*?)</b><br><br><span class="mtext">(.*?)</span><br><br></div>[\s]*?<div class="mp5">[\s]*?<ul><li class="mp6">电话：</li><li class="mp7">(.*?)</li></ul>[\s]*?<ul><li class="mp6">手机：</li><li class="mp7">(.*?)</li></ul>[\s]*?<ul><li class="mp6">传真：</li><li class="mp7">(.*?)</li></ul>[\s]*?<ul><li class="mp6">邮件：</li><li class="mp7"><a href="mailto:(.*?)subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%CC" class="orange" target=_blank>(.*?)</a></li></ul>[\s]*?<ul><li class="mp6">地址：</li><li class="mp7">(.*?)</li></ul>[\s]*?)re";

}  // namespace

std::vector<Listing> ScanListings(std::string_view page) {
    std::vector<Listing> listings;
    for (const auto& groups : ScanAll(page, kSearchPattern, false)) {
        // Group 0 is the href and group 1 is the title.
        listings.push_back({groups[0], groups[1]});
    }
    return listings;
}

std::optional<std::array<std::string, 8>> ScanCompanyBlock(std::string_view page) {
    const auto matches = ScanAll(page, kCompanyPattern, true);
    if (matches.empty()) return std::nullopt;
    std::array<std::string, 8> groups;
    // The company pattern has exactly eight groups, so every index exists in the match.
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i] = matches.front()[i];
    return groups;
}

}  // namespace lodexa::testing
