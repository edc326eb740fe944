#pragma once
// `状态条1`: two parts of 150 pixels from the left, showing the counts, and a
// third one after them for what the harvest is doing, where the session's
// note stands in while there is one; the third part takes what the window
// grows beyond its first width. A walk sets its count on every step; the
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
    QString PartText(StatusPart part) const;

    // Shows `note` in the third part in place of the harvest's text, or the
    // harvest's text again when it is empty.
    void ShowNote(const QString& note);

    // The third part is `extra` pixels wider than at the window's first size.
    void GrowThirdPart(int extra);

private:
    void ShowTexts();

    StatusTexts& texts_;
    std::array<QLabel*, 3> parts_{};
    QTimer showTimer_;
    QString note_;
};

}  // namespace lodexa
