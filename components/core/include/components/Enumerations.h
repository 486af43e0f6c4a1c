// The enumerations that the components share with their back ends: a memo's scroll bars and
// a file dialog's options.
#pragma once

#include "components/EnumSet.h"

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;

enum class TOpenOption { ofHideReadOnly, ofOverwritePrompt, ofFileMustExist, ofEnableSizing };
using enum TOpenOption;
using TOpenOptions = EnumSet<TOpenOption>;
