// The Windows headers as this back end uses them; included by the back end's sources only.
// The build configures windows.h for every source (lean, no min/max macros).
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shobjidl.h>
