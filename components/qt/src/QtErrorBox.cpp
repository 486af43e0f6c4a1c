// ShowErrorBox: a modal QMessageBox with the critical icon and one OK button.
#include "MessageText.h"
#include "QtText.h"
#include "components/TForm.h"
#include "components/backend/Backend.h"
#include "components/qt/WidgetOf.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

namespace components::backend {

namespace {

// The box's own label neither breaks a word that is too long for a line nor scrolls, so a
// message with a long path ran off the screen: the text goes into a MessageText instead. The
// hidden label still holds it, so the box's text() stays the message.
void WrapTextAnywhere(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int index = grid != nullptr && label != nullptr ? grid->indexOf(label) : -1;
    if (index < 0) {
        return; // a box laid out otherwise keeps its own label
    }
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    label->hide();
    grid->addWidget(new qt::MessageText(box.text(), &box), row, column, rowSpan, columnSpan);
}

} // namespace

void ShowErrorBox(const UnicodeString& title, const UnicodeString& message, TForm* owner) {
    InitializePlatform();
    // Without an owner (an error during start-up) the box is a window of its own.
    QMessageBox box(QMessageBox::Critical, qt::ToQString(title), qt::ToQString(message),
                    QMessageBox::Ok, owner != nullptr ? qt::WindowOf(*owner) : nullptr);
    box.setTextFormat(Qt::PlainText); // a message is never markup, whatever it contains
    WrapTextAnywhere(box);
    box.exec();
}

} // namespace components::backend
