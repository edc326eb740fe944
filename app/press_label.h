#pragma once
// A label that reports the left mouse button going down on it.

#include <QLabel>
#include <QMouseEvent>

namespace lodexa {

class PressLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void Pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) Q_EMIT Pressed();
        QLabel::mousePressEvent(event);
    }
};

}  // namespace lodexa
