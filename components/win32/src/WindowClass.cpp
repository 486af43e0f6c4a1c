// Registration of the forms' window class.
#include "WindowClass.h"

#include "Win32FormPeer.h"
#include "components/Exception.h"

namespace components::win32 {

namespace {

// Registers one window class for the forms on demand and recognises windows that belong to it.
// Registration leaves the class's atom in registeredClass, where zero means not registered;
// IsFormWindow compares a window's atom with it, so it answers false until FormWindowClass has
// succeeded once.
constexpr const wchar_t* ClassName = L"ComponentsFormWindow";
ATOM registeredClass = 0;

// The program's icon, at the size the system uses for that place.
HICON LoadMainIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                           ::GetSystemMetrics(widthMetric),
                                           ::GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}

} // namespace

const wchar_t* FormWindowClass() {
    // A failed registration throws and leaves the atom at zero, so a later call tries again; after
    // a success the name is returned at once.
    if (registeredClass == 0) {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &Win32FormPeer::WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadMainIcon(instance, SM_CXICON, SM_CYICON);
        windowClass.hIconSm = LoadMainIcon(instance, SM_CXSMICON, SM_CYSMICON);
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = nullptr; // the form paints its own colour
        windowClass.lpszClassName = ClassName;
        registeredClass = ::RegisterClassExW(&windowClass);
        if (registeredClass == 0) {
            throw Exception("The window class of the forms could not be registered.");
        }
    }
    return ClassName;
}

bool IsFormWindow(HWND window) noexcept {
    // GetClassLongPtrW returns zero when it fails, which would equal an atom that is still zero,
    // hence the first test.
    return registeredClass != 0 && window != nullptr &&
           ::GetClassLongPtrW(window, GCW_ATOM) == registeredClass;
}

} // namespace components::win32
