// ShowErrorBox: a modal QMessageBox with the critical icon and one OK button.
#include "QtText.h"
#include "components/TForm.h"
#include "components/backend/Backend.h"
#include "components/qt/QtWidgets.h"

#include <QMessageBox>

namespace components::backend {

void ShowErrorBox(const UnicodeString& title, const UnicodeString& message, TForm* owner) {
    InitializePlatform();
    // Without an owner (an error during start-up) the box is a window of its own.
    QMessageBox box(QMessageBox::Critical, qt::ToQString(title), qt::ToQString(message),
                    QMessageBox::Ok, owner != nullptr ? qt::WindowOf(*owner) : nullptr);
    box.setTextFormat(Qt::PlainText); // a message is never markup, whatever it contains
    box.exec();
}

} // namespace components::backend
