#pragma once
// Reaches the main window through its controls, as the user does.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>

#include <gtest/gtest.h>

#include <string_view>

#include "app/qt_text.h"

namespace lodexa::testing {

// A right click on list `list` ("超级列表框1" or "超级列表框2"); the menu it
// opens is closed again, its items stay ready to be chosen.
inline void RightClick(QWidget& window, std::u16string_view list) {
    QWidget* viewport = window.findChild<QTableView*>(Q(list))->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &click);
    window.findChild<QMenu*>(Q(u"菜单"))->hide();
}

// Chooses `item` in the lists' menu.
inline void Choose(QWidget& window, std::u16string_view item) {
    for (QAction* action : window.findChild<QMenu*>(Q(u"菜单"))->actions()) {
        if (action->text() == Q(item)) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << Q(item).toStdString();
}

}  // namespace lodexa::testing
