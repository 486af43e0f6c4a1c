// The yardstick for the program's start-up: the least a Qt Widgets program does to show a
// window of the same size and end when it is closed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.resize(394, 299);
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.show();
    return QApplication::exec();
}
