// At start, a form's window takes the resolution of where it opens: the window's own from
// Windows 10 1607 on, the monitor's on Windows 8.1 and 10 before 1607 (GetDpiForMonitor, from
// shcore.dll), and the system's before. Wine gives every monitor the system's resolution; the
// older systems are acted here by taking away the functions that they lack, and a monitor of
// another resolution by a GetDpiForMonitor of the test's.
#include "Unit1.h"
#include "components/TApplication.h"
#include "components/win32/ChildWindow.h"
#include "components/win32/ResolutionFunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using components::win32::ResolutionFunctions;
using components::win32::SystemResolutionFunctions;

constexpr UINT OtherMonitorPixelsPerInch = 120;
constexpr int EffectiveResolution = 0; // MDT_EFFECTIVE_DPI

HMONITOR askedMonitor = nullptr;

// A monitor at 120 pixels per inch, whichever the system's resolution.
HRESULT WINAPI OtherMonitor(HMONITOR monitor, int kind, UINT* horizontal, UINT* vertical) {
    askedMonitor = monitor;
    if (kind != EffectiveResolution) {
        return E_INVALIDARG;
    }
    *horizontal = *vertical = OtherMonitorPixelsPerInch;
    return S_OK;
}

HRESULT WINAPI FailingMonitor(HMONITOR /*monitor*/, int /*kind*/, UINT* /*horizontal*/,
                              UINT* /*vertical*/) {
    return E_FAIL;
}

int SystemPixelsPerInch() {
    const HDC screen = ::GetDC(nullptr);
    const int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return pixelsPerInch;
}

// The monitor's resolution: none (before Windows 8.1), the system's own answer, another one,
// or a failure.
enum class Monitor { None, Real, Other, Failing };

struct StartCase {
    const char* name;
    bool windowsOwn; // GetDpiForWindow and its companions, as this system has them
    Monitor monitor;
    bool onOtherMonitor; // expected: the other monitor's resolution, else the system's
};

class StartResolution : public ::testing::TestWithParam<StartCase> {
protected:
    void SetUp() override {
        // A main form that an earlier test destroyed asked for the end of a message loop.
        MSG quit{};
        ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        askedMonitor = nullptr;
    }
    void TearDown() override {
        Application->DestroyComponents();
        SystemResolutionFunctions() = saved_;
    }

    const ResolutionFunctions saved_ = SystemResolutionFunctions();
};

TEST_P(StartResolution, IsTheMonitorsWhereTheSystemTellsIt) {
    const StartCase& param = GetParam();
    ResolutionFunctions& functions = SystemResolutionFunctions();
    // Wine has all of them, as Windows 10 1607 and later do.
    ASSERT_NE(functions.getDpiForWindow, nullptr);
    ASSERT_NE(functions.getDpiForMonitor, nullptr) << "shcore.dll's GetDpiForMonitor not found";
    if (!param.windowsOwn) {
        functions.getDpiForWindow = nullptr;
        functions.adjustWindowRectExForDpi = nullptr;
        functions.enableNonClientDpiScaling = nullptr;
    }
    switch (param.monitor) {
    case Monitor::None:
        functions.getDpiForMonitor = nullptr;
        break;
    case Monitor::Real:
        break;
    case Monitor::Other:
        functions.getDpiForMonitor = &OtherMonitor;
        break;
    case Monitor::Failing:
        functions.getDpiForMonitor = &FailingMonitor;
        break;
    }

    Application->Initialize();
    Application->CreateForm(&Form1);
    const int expected =
        param.onOtherMonitor ? static_cast<int>(OtherMonitorPixelsPerInch) : SystemPixelsPerInch();
    EXPECT_EQ(Form1->Peer().ScreenPixelsPerInch(), expected);
    const HWND button =
        dynamic_cast<components::win32::ChildWindow&>(*Form1->ButtonSave->Peer()).Handle();
    if (param.onOtherMonitor) {
        EXPECT_EQ(askedMonitor, ::MonitorFromWindow(::GetParent(button), MONITOR_DEFAULTTONEAREST))
            << "asked another monitor than the window's";
    }
    // The controls' font is made for that resolution.
    LOGFONTW font{};
    ASSERT_NE(::GetObjectW(reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)),
                           sizeof(font), &font),
              0);
    EXPECT_EQ(font.lfHeight, ::MulDiv(Form1->Font->Height(), expected, 96));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartResolution,
    ::testing::Values(StartCase{"Windows10", true, Monitor::Real, false},
                      StartCase{"Windows81", false, Monitor::Real, false},
                      StartCase{"Windows81OnAnotherMonitor", false, Monitor::Other, true},
                      StartCase{"Windows81MonitorUnknown", false, Monitor::Failing, false},
                      StartCase{"WindowsVista", false, Monitor::None, false}),
    [](const ::testing::TestParamInfo<StartCase>& caseInfo) {
        return std::string(caseInfo.param.name);
    });

} // namespace
