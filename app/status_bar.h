#pragma once
// `状态条1`: two parts of 150 pixels from the left, showing the counts, and a
// third one after them for what the harvest is doing.

#include <QFrame>
#include <QLabel>
#include <array>

#include "platform/status_texts.h"

namespace lodexa {

class StatusBar : public QFrame {
    Q_OBJECT
public:
    StatusBar(StatusTexts& texts, QWidget* parent);
    ~StatusBar() override;
    QString PartText(int part) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StatusTexts& texts_;
    std::array<QLabel*, 3> parts_{};
};

}  // namespace lodexa
