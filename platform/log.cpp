/*
 * Each LogRoom maps to a Qt logging category whose default threshold is warnings. LogNote writes
 * at info level, so every note stays silent until a logging rule turns on that category's info
 * messages.
 */
#include "platform/log.h"

#include <QLoggingCategory>
#include <QString>

namespace lodexa {
namespace {

// Messages below warnings stay silent by default, as the program always was.
Q_LOGGING_CATEGORY(netLog, "lodexa.net", QtWarningMsg)
Q_LOGGING_CATEGORY(harvestLog, "lodexa.harvest", QtWarningMsg)
Q_LOGGING_CATEGORY(exportLog, "lodexa.export", QtWarningMsg)
Q_LOGGING_CATEGORY(guardLog, "lodexa.guard", QtWarningMsg)
Q_LOGGING_CATEGORY(skinLog, "lodexa.skin", QtWarningMsg)
Q_LOGGING_CATEGORY(journalLog, "lodexa.journal", QtWarningMsg)

const QLoggingCategory& CategoryOf(LogRoom room) {
    // Skin and any room value not listed here fall out of the switch to the lodexa.skin category
    // below.
    switch (room) {
        case LogRoom::Net:
            return netLog();
        case LogRoom::Harvest:
            return harvestLog();
        case LogRoom::Export:
            return exportLog();
        case LogRoom::Guard:
            return guardLog();
        case LogRoom::Journal:
            return journalLog();
        case LogRoom::Skin:
            break;
    }
    return skinLog();
}

}  // namespace

void LogNote(LogRoom room, std::string_view message) {
    const QLoggingCategory& category = CategoryOf(room);
    // Returning early skips building the QString when the category's info level is off.
    if (!category.isInfoEnabled()) return;
    qCInfo(category).noquote() << QString::fromUtf8(message.data(),
                                                    static_cast<qsizetype>(message.size()));
}

}  // namespace lodexa
