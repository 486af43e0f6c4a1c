// Exception: keeps the message, and its UTF-8 form for what().
#include "components/Exception.h"

Exception::Exception(UnicodeString message)
    : message_(std::move(message)), utf8_(message_.ToUtf8()) {}
