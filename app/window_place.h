#pragma once
// Where a window remembered from an earlier run comes back: on a screen, even
// when the screens changed since (one unplugged, a lower resolution).

#include <QList>
#include <QRect>
#include <QSize>

namespace lodexa {

// `place` moved, and made smaller where it is larger than the screen, into
// the available area of `areas` it overlaps most (the nearest when it
// overlaps none), but never smaller than `least`. Unchanged when it lies whole
// on one.
QRect KeptOnScreen(QRect place, const QList<QRect>& areas, QSize least);

}  // namespace lodexa
