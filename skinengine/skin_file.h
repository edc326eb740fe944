#pragma once
// A skin file: a header line, then key=value entries (name, font, palette
// colours), then the style sheet that the rest of the file holds.
//
//   LodexaSkin 1
//   Font=WenQuanYi Micro Hei,9
//   [Palette]
//   Window=#e1e8ef
//   Disabled.Text=#848b92
//   [StyleSheet]
//   QPushButton { ... }

#include <QByteArrayView>
#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>

namespace lodexa {

struct Skin {
    QPalette palette;
    std::optional<QFont> font;
    QString styleSheet;
};

// The skin that `bytes` describe, its colours laid over `base`; nothing when
// any line is malformed, so a damaged file never gives half a look.
std::optional<Skin> ParseSkin(QByteArrayView bytes, const QPalette& base);

}  // namespace lodexa
