// Conversions between the component layer's UTF-16 text and Qt's, which is UTF-16 as well.
#pragma once

#include "components/UnicodeString.h"

#include <QString>

namespace components::qt {

inline QString ToQString(const UnicodeString& text) {
    return QString::fromUtf16(text.c_str(), text.Length());
}

inline UnicodeString FromQString(const QString& text) {
    return UnicodeString(text.toStdU16String());
}

} // namespace components::qt
