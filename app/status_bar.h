#pragma once
// `状态条1`: two parts of 150 pixels from the left, showing the counts, and a
// third one after them for what the harvest is doing. A walk sets its count
// on every step; the parts show the texts a few dozen times a second at most.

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
    // What part `part` shows.
    QString PartText(int part) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowTexts();

    StatusTexts& texts_;
    std::array<QLabel*, 3> parts_{};
    QTimer showTimer_;
};

}  // namespace lodexa
