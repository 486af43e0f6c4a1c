// QtFormPeer: caption, client size, colour, font, icon, tab order and visibility of a form's
// top-level window.
#include "QtFormPeer.h"

#include "QtDesktopIntegration.h"
#include "QtText.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHideEvent>
#include <QIcon>
#include <QImageReader>
#include <QPalette>

#include <algorithm>

namespace components::qt {

namespace {

// The program's icon, built into the executable as Qt resources; tests have none. Read as
// PNG outright: leaving the format to Qt loads every image format plugin first, which costs
// more than the rest of the window's start-up beyond a bare window.
QIcon ProgramIcon() {
    QIcon icon;
    for (const char* path : {":/MAINICON-32.png", ":/MAINICON-16.png"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        QImageReader reader(&file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

bool IsSystemColor(TColor color) {
    return (static_cast<std::uint32_t>(color) & 0xFF000000U) != 0;
}

// The palette role that stands for a system colour.
QPalette::ColorRole SystemColorRole(TColor color) {
    switch (color) {
    case clBtnFace:
        return QPalette::Button;
    case clWindowText:
        return QPalette::WindowText;
    default:
        return QPalette::Window;
    }
}

QColor RgbColor(TColor color) {
    const auto value = static_cast<std::uint32_t>(color);
    return {static_cast<int>(value & 0xFFU), static_cast<int>((value >> 8U) & 0xFFU),
            static_cast<int>((value >> 16U) & 0xFFU)};
}

QColor ColorIn(const QPalette& palette, TColor color) {
    return IsSystemColor(color) ? palette.color(SystemColorRole(color)) : RgbColor(color);
}

// A negative height is the character height in pixels; a positive one is the cell height,
// which also holds the internal leading, so the pixel size is reduced to match it.
int PixelSize(const QFont& font, int height) {
    if (height < 0) {
        return -height;
    }
    QFont probe = font;
    probe.setPixelSize(height);
    const int cellHeight = QFontMetrics(probe).height();
    return cellHeight > height ? std::max(1, height * height / cellHeight) : height;
}

} // namespace

FormWidget::FormWidget() {
    setAttribute(Qt::WA_QuitOnClose, false); // the message loop ends with the main form
    InstallFormAccessibility();
}

void FormWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window gets a hide event too, but stays visible.
    if (!isVisible() && onHidden_) {
        onHidden_();
    }
}

QtFormPeer::QtFormPeer() : window_(std::make_unique<FormWidget>()) {
    window_->setWindowIcon(ProgramIcon());
}

QtFormPeer::~QtFormPeer() = default;

void QtFormPeer::SetCaption(const UnicodeString& caption) {
    window_->setWindowTitle(ToQString(caption));
}

void QtFormPeer::SetClientSize(int width, int height) {
    // A top-level QWidget's geometry is its client area, without the frame.
    window_->resize(width, height);
}

int QtFormPeer::ClientWidth() const {
    return window_->width();
}

int QtFormPeer::ClientHeight() const {
    return window_->height();
}

void QtFormPeer::SetColor(TColor color) {
    if (IsSystemColor(color)) {
        // Painting with the palette's role follows the desktop's colours when they change.
        window_->setBackgroundRole(SystemColorRole(color));
        return;
    }
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, RgbColor(color));
    window_->setBackgroundRole(QPalette::Window);
    window_->setPalette(palette);
}

void QtFormPeer::SetFont(const TFont& font) {
    // The size is in logical pixels: Qt scales them to the screen through the device pixel
    // ratio, so no factor for the screen's resolution belongs here.
    QFont qfont(ToQString(font.Name()));
    qfont.setStyleHint(QFont::SansSerif); // for a family this machine does not have
    qfont.setPixelSize(PixelSize(qfont, font.Height()));
    qfont.setBold(font.Style().Contains(fsBold));
    qfont.setItalic(font.Style().Contains(fsItalic));
    qfont.setUnderline(font.Style().Contains(fsUnderline));
    qfont.setStrikeOut(font.Style().Contains(fsStrikeOut));
    window_->setFont(qfont); // the controls inherit it

    QPalette palette = window_->palette();
    const QColor text = ColorIn(QApplication::palette(window_.get()), font.Color());
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(role, text);
    }
    window_->setPalette(palette);
}

int QtFormPeer::TextHeight() const {
    return QFontMetrics(window_->font()).height();
}

int QtFormPeer::ScreenPixelsPerInch() const {
    // Qt lays windows out in device-independent pixels, 96 to the inch, and scales them and
    // their fonts to the screen itself: every screen looks like the designed one here.
    constexpr int DeviceIndependentPixelsPerInch = 96;
    return DeviceIndependentPixelsPerInch;
}

void QtFormPeer::SetTabOrder(std::span<backend::ControlPeer* const> controls) {
    QWidget* previous = nullptr;
    for (backend::ControlPeer* control : controls) {
        QWidget* widget = WidgetOf(control);
        if (widget == nullptr) {
            continue;
        }
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

void QtFormPeer::Show() {
    window_->show();
    window_->activateWindow();
}

void QtFormPeer::Close() {
    window_->close();
}

bool QtFormPeer::Visible() const {
    return window_->isVisible();
}

} // namespace components::qt

std::unique_ptr<components::backend::FormPeer>
components::backend::CreateFormPeer(TForm& /*form*/) {
    InitializePlatform();
    return std::make_unique<qt::QtFormPeer>();
}
