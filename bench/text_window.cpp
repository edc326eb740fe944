// A second yardstick of the start-up benchmark: the bare window with one line
// of Chinese in the skin's font, which is what any window with text pays on
// top of the bare one (the font configuration, the font database, the font).
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    QWidget window;
    window.resize(640, 480);
    const QLabel label(QStringLiteral("关键词：医疗器械"), &window);
    window.show();
    return QApplication::exec();
}
