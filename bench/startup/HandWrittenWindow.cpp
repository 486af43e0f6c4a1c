// The yardstick for the program's start-up: the same window written directly against Qt
// Widgets, as a developer would without the component layer. The same title, client size,
// font, icon, two buttons and a multi-line text box with a vertical scroll bar at the same
// places, in the same tab order; it ends when the window is closed. What the program takes
// beyond it is what the layer costs: reading the form description, making the components
// and their peers, and what the Qt back end does for every program (the toolkit's
// translations, its desktop integration, the watch for a lost display).
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace {

// The program's icon, from the same resources and read the same way: as PNG outright.
QIcon ProgramIcon() {
    QIcon icon;
    for (const char* path : {":/MAINICON-32.png", ":/MAINICON-16.png"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            QImageReader reader(&file, "png");
            reader.setAutoDetectImageFormat(false);
            icon.addPixmap(QPixmap::fromImage(reader.read()));
        }
    }
    return icon;
}

} // namespace

int main(int argc, char** argv) {
    const QApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("File Save and File Open Demonstration"));
    window.setWindowIcon(ProgramIcon());
    window.resize(394, 299);
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    window.setFont(font);

    auto* save = new QPushButton(QStringLiteral("Save"), &window);
    save->setGeometry(24, 24, 75, 25);
    auto* open = new QPushButton(QStringLiteral("Open"), &window);
    open->setGeometry(24, 112, 75, 25);
    auto* memo = new QPlainTextEdit(&window);
    memo->setGeometry(128, 26, 233, 247);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setTabChangesFocus(true);
    QWidget::setTabOrder(save, open);
    QWidget::setTabOrder(open, memo);

    window.show();
    return QApplication::exec();
}
