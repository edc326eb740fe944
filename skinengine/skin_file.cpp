/*
 * Parses a skin file's bytes into a palette, an optional font and a style sheet, all or nothing.
 * ParseSkin walks the bytes line by line: the first line must be the header, then Name and Font
 * entries, then a [Palette] section whose entries ApplyPaletteEntry lays over the base palette,
 * and finally [StyleSheet], whose remaining bytes become the style sheet unchanged. RoleNamed,
 * ParseColour and ParseFont each check one value, and any malformed line ends the parse with
 * nothing.
 */
#include "skinengine/skin_file.h"

#include <QColor>
#include <QLatin1StringView>

#include <array>
#include <cctype>
#include <utility>

namespace lodexa {
namespace {

// Compared with the first line after trimming, so even a blank first line rejects the file.
constexpr QByteArrayView kHeader = "LodexaSkin 1";
constexpr QByteArrayView kPaletteSection = "[Palette]";
constexpr QByteArrayView kStyleSheetSection = "[StyleSheet]";
// "Disabled.Text=#848b92" sets Text in the Disabled group only.
constexpr QByteArrayView kDisabledPrefix = "Disabled.";

// Names match exactly and are case-sensitive; the lookup is a linear scan of the 20 entries.
constexpr std::array<std::pair<QByteArrayView, QPalette::ColorRole>, 20> kRoles{{
    {"Window", QPalette::Window},
    {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},
    {"AlternateBase", QPalette::AlternateBase},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
    {"PlaceholderText", QPalette::PlaceholderText},
    {"Text", QPalette::Text},
    {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText},
    {"BrightText", QPalette::BrightText},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Mid", QPalette::Mid},
    {"Dark", QPalette::Dark},
    {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},
    {"LinkVisited", QPalette::LinkVisited},
}};

std::optional<QPalette::ColorRole> RoleNamed(QByteArrayView name) {
    for (const auto& [roleName, role] : kRoles) {
        if (roleName == name) return role;
    }
    return std::nullopt;
}

// Only "#rrggbb": colour names and other notations are not part of the format.
std::optional<QColor> ParseColour(QByteArrayView text) {
    // "#e1e8ef" passes; "#fff" fails on length, "#gggggg" on the digit check.
    if (text.size() != 7 || text.front() != '#') return std::nullopt;
    for (char digit : text.sliced(1)) {
        if (!std::isxdigit(static_cast<unsigned char>(digit))) return std::nullopt;
    }
    return QColor::fromString(QLatin1StringView(text));
}

// "Family,points" with a point size from 1 to 72.
std::optional<QFont> ParseFont(QByteArrayView text) {
    // The last comma splits the value, so "A,B,9" gives family "A,B" at 9 points; a missing comma
    // or an empty family (",9") gives -1 or 0 and is rejected.
    const auto comma = text.lastIndexOf(',');
    if (comma <= 0) return std::nullopt;
    bool ok = false;
    const int points = text.sliced(comma + 1).toInt(&ok);
    if (!ok || points < 1 || points > 72) return std::nullopt;
    return QFont(QString::fromUtf8(text.first(comma).trimmed()), points);
}

bool ApplyPaletteEntry(QByteArrayView key, QByteArrayView value, QPalette& palette) {
    const bool disabledOnly = key.startsWith(kDisabledPrefix);
    // A bare "Disabled." leaves an empty key, which names no role.
    if (disabledOnly) key = key.sliced(kDisabledPrefix.size());
    const auto role = RoleNamed(key);
    const auto colour = ParseColour(value);
    if (!role || !colour) return false;
    if (disabledOnly) {
        palette.setColor(QPalette::Disabled, *role, *colour);
    } else {
        // This also sets Disabled, so a plain entry placed after a Disabled. entry for the same
        // role overwrites it.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, *role, *colour);
        }
    }
    return true;
}

}  // namespace

std::optional<Skin> ParseSkin(QByteArrayView bytes, const QPalette& base) {
    // Starts from the base palette, no font and an empty style sheet, so omitted entries keep the
    // base look.
    Skin skin{base, std::nullopt, {}};
    bool headerSeen = false;
    bool inPalette = false;
    qsizetype lineStart = 0;
    while (lineStart < bytes.size()) {
        auto lineEnd = bytes.indexOf('\n', lineStart);
        if (lineEnd < 0) lineEnd = bytes.size();
        // Trimming also strips a trailing '\r', so CRLF files parse the same as LF files.
        const auto line = bytes.sliced(lineStart, lineEnd - lineStart).trimmed();
        // After a last line with no newline this passes the end and ends the loop.
        lineStart = lineEnd + 1;

        if (!headerSeen) {
            if (line != kHeader) return std::nullopt;
            headerSeen = true;
        } else if (line == kStyleSheetSection) {
            // When [StyleSheet] is the last line, the style sheet stays empty but the skin is
            // still returned.
            if (lineStart < bytes.size())
                skin.styleSheet = QString::fromUtf8(bytes.sliced(lineStart));
            return skin;
        } else if (line == kPaletteSection) {
            // There is no way back out: a later Font or Name line is read as a palette key and
            // fails.
            inPalette = true;
        } else if (!line.isEmpty()) {
            const auto equals = line.indexOf('=');
            // Rejects lines without '=' as well as lines with an empty key such as "=x".
            if (equals <= 0) return std::nullopt;
            const auto key = line.first(equals).trimmed();
            const auto value = line.sliced(equals + 1).trimmed();
            if (inPalette) {
                if (!ApplyPaletteEntry(key, value, skin.palette)) return std::nullopt;
            } else if (key == "Font") {
                // A repeated Font entry replaces the earlier one.
                skin.font = ParseFont(value);
                if (!skin.font) return std::nullopt;
            } else if (key != "Name") {
                return std::nullopt;
            }
        }
    }
    // A file cut off before its style sheet is damaged.
    return std::nullopt;
}

}  // namespace lodexa
