#pragma once
// What the program does without telling the user, for whoever wants to see it:
// each room that can fail quietly logs through a category of its own
// ("lodexa.net", "lodexa.harvest", "lodexa.export", "lodexa.guard",
// "lodexa.skin", "lodexa.journal"), silent unless QT_LOGGING_RULES turns it on, for example
// QT_LOGGING_RULES="lodexa.*.info=true".

#include <string_view>

namespace lodexa {

enum class LogRoom { Net, Harvest, Export, Guard, Skin, Journal };

// Logs `message` (UTF-8) under `room`'s category.
void LogNote(LogRoom room, std::string_view message);

}  // namespace lodexa
