#include "app/status_bar.h"

#include "app/qt_text.h"

namespace lodexa {

namespace {
constexpr int kPartWidth = 150;
// The note ends short of the link label that lies over the bar's right end.
constexpr int kNoteLeft = 2 * kPartWidth + 6;
constexpr int kNoteWidth = 430;
}  // namespace

StatusBar::StatusBar(StatusTexts& texts, QWidget* parent) : QFrame(parent), texts_(texts) {
    for (int part = 0; part < 2; ++part) {
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setObjectName(QStringLiteral("part%1").arg(part));
        label->setGeometry(part * kPartWidth, 0, kPartWidth, 20);
        parts_[part] = label;
    }
    texts_.SetListener(
        [this](int part) { parts_[part]->setText(ToQString(texts_.StatusText(part))); });

    noteLabel_ = new QLabel(this);
    noteLabel_->setObjectName(QStringLiteral("note"));
    noteLabel_->setGeometry(kNoteLeft, 0, kNoteWidth, 20);
    noteTimer_.setSingleShot(true);
    connect(&noteTimer_, &QTimer::timeout, this, &StatusBar::ClearNote);
}

StatusBar::~StatusBar() {
    texts_.SetListener(nullptr);
}

QString StatusBar::PartText(int part) const {
    return parts_.at(part)->text();
}

void StatusBar::ShowNote(const QString& text, int ms) {
    note_ = text;
    // A long path gives up its middle, not the file name at its end.
    noteLabel_->setText(noteLabel_->fontMetrics().elidedText(text, Qt::ElideMiddle, kNoteWidth));
    noteLabel_->setToolTip(text);
    if (ms > 0) {
        noteTimer_.start(ms);
    } else {
        noteTimer_.stop();
    }
}

void StatusBar::ClearNote() {
    noteTimer_.stop();
    note_.clear();
    noteLabel_->clear();
    noteLabel_->setToolTip(QString());
}

}  // namespace lodexa
