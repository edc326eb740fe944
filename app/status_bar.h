#pragma once
// `状态条1`: two parts of 150 pixels from the left, showing the status texts.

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

private:
    StatusTexts& texts_;
    std::array<QLabel*, 2> parts_{};
};

}  // namespace lodexa
