// The skin file reader on any bytes: a damaged file gives no skin, never half
// of one.

#include <QGuiApplication>
#include <QPalette>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "skinengine/skin_file.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts need an application; no screen is needed.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    lodexa::ParseSkin(bytes, QPalette());
    return 0;
}
