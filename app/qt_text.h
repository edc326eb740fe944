#pragma once
// The widgets speak Unicode; the program's texts are GBK.

#include <QString>

#include "core/text.h"

namespace lodexa {

QString ToQString(const Text& gbk);
Text FromQString(const QString& text);

}  // namespace lodexa
