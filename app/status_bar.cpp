#include "app/status_bar.h"

#include <algorithm>

#include "app/qt_text.h"

namespace lodexa {

namespace {
constexpr int kPartWidth = 150;
}

StatusBar::StatusBar(StatusTexts& texts, QWidget* parent) : QFrame(parent), texts_(texts) {
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setObjectName(QStringLiteral("part%1").arg(part));
        label->setGeometry(part * kPartWidth, 0, kPartWidth, 20);
        parts_[part] = label;
    }
    texts_.SetListener(
        [this](int part) { parts_[part]->setText(ToQString(texts_.StatusText(part))); });
}

StatusBar::~StatusBar() {
    texts_.SetListener(nullptr);
}

// The third part takes the rest of the bar, whatever its width.
void StatusBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const int start = 2 * kPartWidth;
    parts_[2]->setGeometry(start, 0, std::max(kPartWidth, width() - start), height());
}

QString StatusBar::PartText(int part) const {
    return parts_.at(part)->text();
}

}  // namespace lodexa
