// The yardstick for the desktop's Save dialog: a hand-written Qt program whose Save button,
// where the program has its own, shows the same QFileDialog as the program's first Save:
// owned by the window, with its title, the file type and the folder.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.resize(394, 299);
    window.setWindowTitle(QStringLiteral("Hand-written Save"));
    QPushButton save(QStringLiteral("Save"), &window);
    save.setGeometry(24, 24, 75, 25);
    QObject::connect(&save, &QPushButton::clicked, &window, [&window] {
        QFileDialog dialog(&window, QStringLiteral("The CAPTION of the Save Dialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({QStringLiteral("Text *.txt(*.txt)")});
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.setDirectory(QDir::currentPath());
        dialog.exec();
    });
    window.show();
    return QApplication::exec();
}
