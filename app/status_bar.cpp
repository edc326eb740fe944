#include "app/status_bar.h"

#include <algorithm>

#include "app/qt_text.h"

namespace lodexa {

namespace {
constexpr int kPartWidth = 150;
// A text set reaches the screen within this time.
constexpr int kShowTextsAfterMs = 40;
}  // namespace

StatusBar::StatusBar(StatusTexts& texts, QWidget* parent) : QFrame(parent), texts_(texts) {
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setObjectName(QStringLiteral("part%1").arg(part));
        label->setGeometry(part * kPartWidth, 0, kPartWidth, 20);
        parts_[part] = label;
    }
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowTextsAfterMs);
    connect(&showTimer_, &QTimer::timeout, this, [this] { ShowTexts(); });
    texts_.SetListener([this](int) {
        if (!showTimer_.isActive()) showTimer_.start();
    });
}

void StatusBar::ShowTexts() {
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        const QString text = ToQString(texts_.StatusText(part));
        if (parts_[part]->text() != text) parts_[part]->setText(text);
    }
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
