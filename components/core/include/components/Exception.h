// Exception and EAbort: the exceptions that the application object shows or drops.
#pragma once

#include "components/UnicodeString.h"

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(UnicodeString message);

    [[nodiscard]] const UnicodeString& Message() const noexcept { return message_; }
    [[nodiscard]] const char* what() const noexcept override { return utf8_.c_str(); }

private:
    UnicodeString message_;
    std::string utf8_;
};

// Ends the current operation silently: the application object shows no message for it.
class EAbort : public Exception {
public:
    using Exception::Exception;
};
