// Conversions from the values of a form description to the types of the properties.
#include "PropertyBuilders.h"

#include "Quoted.h"
#include "components/TForm.h"

#include <string>

namespace components::properties {

void ThrowWrongType(std::string_view property, std::string_view expected) {
    throw Exception(UnicodeString("The property ") + Quoted(property) + " expects " +
                    UnicodeString(expected) + ".");
}

// With `known` as "ssNone, ssBoth", the message ends in "(it takes ssNone, ssBoth).".
void ThrowUnknownName(std::string_view property, std::string_view name, const std::string& known) {
    throw Exception(UnicodeString("The property ") + Quoted(property) + " has no value " +
                    Quoted(name) + " (it takes " + UnicodeString(known) + ").");
}

// Accepts only a value stored as a 32-bit integer. Text that looks like a number is not parsed but
// reported as the wrong type.
std::int32_t ToInteger(std::string_view property, const formdata::Value& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value.data)) {
        return *number;
    }
    ThrowWrongType(property, "an integer");
}

UnicodeString ToText(std::string_view property, const formdata::Value& value) {
    if (const auto* text = std::get_if<std::u16string>(&value.data)) {
        return UnicodeString(*text);
    }
    ThrowWrongType(property, "a string");
}

// The reference points into `value`, so it must not be used after that value is gone.
const std::string& ToIdentifier(std::string_view property, const formdata::Value& value) {
    if (const auto* identifier = std::get_if<formdata::Identifier>(&value.data)) {
        return identifier->name;
    }
    ThrowWrongType(property, "a name");
}

// Reads the handler's name first, so a value of the wrong type throws even without a context. With
// no context the result is an empty event, and the name is not looked up.
TNotifyEvent ToEvent(std::string_view property, const formdata::Value& value,
                     const LoadContext* context) {
    const std::string& handler = ToIdentifier(property, value);
    if (context == nullptr) {
        return {};
    }
    const PublishedMember* member = context->formClass.Find(handler);
    if (member == nullptr || !member->IsMethod()) {
        throw Exception(UnicodeString("The event ") + Quoted(property) + " names the handler " +
                        Quoted(handler) + ", which " + UnicodeString(context->formClass.name) +
                        " does not publish.");
    }
    // The handler is bound to the form being loaded, whichever component owns the event.
    return member->Bind(context->form);
}

std::string FormatInteger(std::int32_t value) {
    return std::to_string(value);
}

// Doubles each quote inside the text, so It's becomes 'It''s' and empty text becomes ''. Going
// byte by byte is sound because in UTF-8 a quote byte never occurs inside a longer sequence.
std::string FormatText(const UnicodeString& text) {
    std::string quoted = "'";
    for (const char c : text.ToUtf8()) {
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string FormatEvent(const TNotifyEvent& event) {
    return event ? std::string(event.MethodName()) : std::string("nil");
}

namespace {
// The colours that a form description may name.
const Names<TColor>& ColorNames() {
    // Built once, on the first call, and shared by ToColor and FormatColor, so a name that is
    // written can also be read.
    static const Names<TColor> names{{"clBlack", clBlack},
                                     {"clWhite", clWhite},
                                     {"clWindowText", clWindowText},
                                     {"clBtnFace", clBtnFace}};
    return names;
}
} // namespace

// Numbers go through uint32_t, so a negative one keeps its bit pattern: -2 becomes 0xFFFFFFFE.
// They return here, which leaves only names for ToEnum to match.
TColor ToColor(std::string_view property, const formdata::Value& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value.data)) {
        return static_cast<TColor>(static_cast<std::uint32_t>(*number));
    }
    return ToEnum(property, value, ColorNames());
}

// A colour outside the table is written as a signed integer, the form that ToColor takes back.
std::string FormatColor(TColor color) {
    return FormatEnum(color, ColorNames());
}

// The setter and the check are functions that do nothing, rather than empty ones, because
// PropertyNamedBy rejects an undotted name whose property has no setter. Any value is therefore
// accepted and dropped. The object accessor is empty, so dotted names are refused.
PublishedProperty DesignTimeOnly(std::string_view name) {
    return {name,
            [](TPersistent&, const formdata::Value&, const LoadContext&) {},
            [](const formdata::Value&) {},
            {},
            {},
            nullptr};
}

} // namespace components::properties
