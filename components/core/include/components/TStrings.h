// TStrings: a list of lines, such as the text of a memo.
#pragma once

#include "components/PublishedClass.h"
#include "components/TObject.h"
#include "components/UnicodeString.h"

class TStrings : public TPersistent {
public:
    [[nodiscard]] virtual int Count() const = 0;
    [[nodiscard]] virtual UnicodeString Strings(int index) const = 0;
    // Adds the line after the last one.
    virtual void Append(const UnicodeString& line) = 0;

    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }
};
