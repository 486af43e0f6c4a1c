// The Windows headers as this back end uses them; included by the back end's sources only.
#pragma once

// Without the rarely used parts (printing, sound, ...), whose A/W macros could rename members
// of the components that share a Windows function's name; no min/max macros.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shobjidl.h>
