#include "app/status_bar.h"

#include "app/qt_text.h"

namespace lodexa {

namespace {
constexpr int kPartWidth = 150;
// At the window's first size the third part ends short of the link label that
// lies over the bar's right end.
constexpr int kThirdPartWidth = 436;
// A text set reaches the screen within this time: the counts change at every
// page, and a few repaints a second read as well.
constexpr int kShowTextsAfterMs = 200;
}  // namespace

StatusBar::StatusBar(StatusTexts& texts, QWidget* parent) : QFrame(parent), texts_(texts) {
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setObjectName(QStringLiteral("part%1").arg(part));
        const bool third = part == static_cast<int>(StatusPart::Progress);
        label->setGeometry(part * kPartWidth, 0, third ? kThirdPartWidth : kPartWidth, 20);
        parts_[part] = label;
    }
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowTextsAfterMs);
    connect(&showTimer_, &QTimer::timeout, this, [this] { ShowTexts(); });
    texts_.SetListener([this](StatusPart) {
        if (!showTimer_.isActive()) showTimer_.start();
    });
}

StatusBar::~StatusBar() {
    texts_.SetListener(nullptr);
}

namespace {

// The harvest's text, whose pieces between "；" come most important first, as
// many whole pieces as fit `width`, then "…": never a figure cut in two. A
// first piece too wide alone gives up its end.
QString FittingPieces(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString separator = Q(u"；");
    const QString more = QStringLiteral("\u2026");
    QString shown;
    for (const QString& piece : text.split(separator)) {
        const QString longer = shown.isEmpty() ? piece : shown + separator + piece;
        if (metrics.horizontalAdvance(longer + separator + more) > width) break;
        shown = longer;
    }
    if (shown.isEmpty()) return metrics.elidedText(text, Qt::ElideRight, width);
    return shown + separator + more;
}

}  // namespace

void StatusBar::ShowTexts() {
    for (StatusPart part : {StatusPart::WorkCount, StatusPart::CompanyCount}) {
        const QString text = ToQString(texts_.StatusText(part));
        QLabel* label = parts_[static_cast<std::size_t>(part)];
        if (label->text() != text) label->setText(text);
    }
    QLabel* third = parts_[static_cast<std::size_t>(StatusPart::Progress)];
    const QString text =
        note_.isEmpty() ? ToQString(texts_.StatusText(StatusPart::Progress)) : note_;
    // A note's long path gives up its middle, not the file name at its end; the
    // harvest's text puts first what matters most and gives up its last pieces.
    const int width = third->contentsRect().width() - 4;
    const QString shown = note_.isEmpty()
                              ? FittingPieces(text, third->fontMetrics(), width)
                              : third->fontMetrics().elidedText(text, Qt::ElideMiddle, width);
    if (third->text() != shown) third->setText(shown);
    third->setToolTip(shown == text ? QString() : text);
}

QString StatusBar::PartText(StatusPart part) const {
    return parts_[static_cast<std::size_t>(part)]->text();
}

void StatusBar::GrowThirdPart(int extra) {
    QLabel* third = parts_[static_cast<std::size_t>(StatusPart::Progress)];
    const int width = kThirdPartWidth + extra;
    if (third->width() == width) return;
    third->resize(width, third->height());
    ShowTexts();
}

void StatusBar::ShowNote(const QString& note) {
    note_ = note;
    ShowTexts();
}

}  // namespace lodexa
