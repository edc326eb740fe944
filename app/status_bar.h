#pragma once
// `状态条1`: two parts of 150 pixels from the left, showing the counts, and a
// third one after them for what the harvest is doing, where a note of the
// window's own stands in for a while. A walk sets its count on every step; the
// parts show the texts a few dozen times a second at most.

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <array>

#include "core/status_texts.h"

namespace lodexa {

class StatusBar : public QFrame {
    Q_OBJECT
public:
    StatusBar(StatusTexts& texts, QWidget* parent);
    ~StatusBar() override;
    // What part `part` shows.
    QString PartText(int part) const;

    // Shows `text` in the third part in place of the harvest's text: what the
    // window tells in passing. It goes after `ms`, or stays until replaced or
    // cleared when `ms` is 0.
    void ShowNote(const QString& text, int ms);
    void ClearNote();
    QString Note() const { return note_; }

private:
    void ShowTexts();

    StatusTexts& texts_;
    std::array<QLabel*, 3> parts_{};
    QTimer showTimer_;
    QTimer noteTimer_;
    QString note_;
};

}  // namespace lodexa
