#pragma once
// `状态条1`: two parts of 150 pixels from the left, showing the status texts,
// and after them a note of the window's own.

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <array>

#include "platform/status_texts.h"

namespace lodexa {

class StatusBar : public QFrame {
    Q_OBJECT
public:
    StatusBar(StatusTexts& texts, QWidget* parent);
    ~StatusBar() override;
    QString PartText(int part) const;

    // Shows `text` beside the parts, where the harvest never writes: what the
    // window tells in passing. It goes after `ms`, or stays until replaced or
    // cleared when `ms` is 0.
    void ShowNote(const QString& text, int ms);
    void ClearNote();
    QString Note() const { return note_; }

private:
    StatusTexts& texts_;
    std::array<QLabel*, 2> parts_{};
    QLabel* noteLabel_ = nullptr;
    QTimer noteTimer_;
    QString note_;
};

}  // namespace lodexa
