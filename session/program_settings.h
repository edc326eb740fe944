#pragma once
// What the program remembers from one run to the next (the export folder, the
// window's size and place) lives where the platform keeps a program's
// settings: the registry under HKCU\Software\Lodexa on Windows,
// ~/.config/Lodexa/Lodexa.conf on Linux. Whoever remembers opens them when it
// needs them; without a way to open them nothing is remembered, which is what
// tests get unless they give a file of their own.

#include <QSettings>

#include <functional>
#include <memory>
#include <string>

namespace lodexa {

using OpenSettings = std::function<std::unique_ptr<QSettings>()>;

// The platform's usual place, under the organisation "Lodexa".
std::unique_ptr<QSettings> OpenProgramSettings();

// The folder (UTF-8) of the last export that worked; empty when none or when
// nothing is remembered.
std::string RememberedExportFolder(const OpenSettings& open);
void RememberExportFolder(const OpenSettings& open, const std::string& folder);

}  // namespace lodexa
