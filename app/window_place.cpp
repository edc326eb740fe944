#include "app/window_place.h"

#include <algorithm>

namespace lodexa {
namespace {

qint64 Overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

qint64 Distance(const QRect& a, const QRect& b) {
    const QPoint apart = a.center() - b.center();
    return qint64(apart.x()) * apart.x() + qint64(apart.y()) * apart.y();
}

// `start` moved so that [start, start + length) lies in [low, high), or to
// `low` when it cannot.
int Within(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

QRect KeptOnScreen(QRect place, const QList<QRect>& areas, QSize least) {
    if (areas.isEmpty()) return place;
    // The area it overlaps most; of those it overlaps none, the nearest.
    const QRect area =
        *std::min_element(areas.begin(), areas.end(), [&](const QRect& a, const QRect& b) {
            const qint64 overlapA = Overlap(place, a);
            const qint64 overlapB = Overlap(place, b);
            if (overlapA != overlapB) return overlapA > overlapB;
            return Distance(place, a) < Distance(place, b);
        });
    const QSize size = place.size().boundedTo(area.size()).expandedTo(least);
    return {Within(place.x(), size.width(), area.left(), area.left() + area.width()),
            Within(place.y(), size.height(), area.top(), area.top() + area.height()), size.width(),
            size.height()};
}

}  // namespace lodexa
