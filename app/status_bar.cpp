#include "app/status_bar.h"

#include "app/qt_text.h"

namespace lodexa {

namespace {
constexpr int kPartWidth = 150;
// The third part ends short of the link label that lies over the bar's right end.
constexpr int kThirdPartWidth = 436;
// A text set reaches the screen within this time.
constexpr int kShowTextsAfterMs = 40;
}  // namespace

StatusBar::StatusBar(StatusTexts& texts, QWidget* parent) : QFrame(parent), texts_(texts) {
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setObjectName(QStringLiteral("part%1").arg(part));
        label->setGeometry(part * kPartWidth, 0, part == 2 ? kThirdPartWidth : kPartWidth, 20);
        parts_[part] = label;
    }
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowTextsAfterMs);
    connect(&showTimer_, &QTimer::timeout, this, [this] { ShowTexts(); });
    texts_.SetListener([this](int) {
        if (!showTimer_.isActive()) showTimer_.start();
    });
    noteTimer_.setSingleShot(true);
    connect(&noteTimer_, &QTimer::timeout, this, &StatusBar::ClearNote);
}

StatusBar::~StatusBar() {
    texts_.SetListener(nullptr);
}

void StatusBar::ShowTexts() {
    for (int part = 0; part < 2; ++part) {
        const QString text = ToQString(texts_.StatusText(part));
        if (parts_[part]->text() != text) parts_[part]->setText(text);
    }
    QLabel* third = parts_[2];
    const QString text = note_.isEmpty() ? ToQString(texts_.StatusText(2)) : note_;
    // A note's long path gives up its middle, not the file name at its end; the
    // harvest's text puts first what matters most and gives up its end.
    const QString shown =
        third->fontMetrics().elidedText(text, note_.isEmpty() ? Qt::ElideRight : Qt::ElideMiddle,
                                        third->contentsRect().width() - 4);
    if (third->text() != shown) third->setText(shown);
    third->setToolTip(shown == text ? QString() : text);
}

QString StatusBar::PartText(int part) const {
    return parts_.at(part)->text();
}

void StatusBar::ShowNote(const QString& text, int ms) {
    note_ = text;
    ShowTexts();
    if (ms > 0) {
        noteTimer_.start(ms);
    } else {
        noteTimer_.stop();
    }
}

void StatusBar::ClearNote() {
    noteTimer_.stop();
    note_.clear();
    ShowTexts();
}

}  // namespace lodexa
