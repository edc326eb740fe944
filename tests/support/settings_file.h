#pragma once
// Remembered settings in a file of the test's own, so that no test reads or
// changes what the user's program remembers.

#include <QSettings>

#include <filesystem>
#include <memory>

#include "session/program_settings.h"

namespace lodexa::testing {

inline OpenSettings SettingsIn(const std::filesystem::path& folder) {
    return [file = QString::fromStdU16String((folder / "Lodexa.ini").u16string())] {
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    };
}

}  // namespace lodexa::testing
