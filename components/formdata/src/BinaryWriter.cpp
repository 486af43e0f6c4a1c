// Writes an Object tree as a binary form description, choosing the most compact encodings.
#include "BinaryFormat.h"
#include "formdata/FormData.h"
#include "unicode/Utf.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace components::formdata {

namespace {

using binary::ValueType;

// Serialises an Object tree depth first into one byte vector that the helpers only append to.
// WriteObject emits names, properties and children, calling itself for the children, while
// WriteValue picks a type tag for each value and calls itself for list items. Objects and lists
// share one depth count, starting at 1 for the form. Invalid data raises FormatError, so a caller
// gets either complete bytes or an exception.
class BinaryWriter {
public:
    std::vector<std::byte> WriteForm(const Object& form) {
        // Assigning instead of appending drops whatever an earlier call left behind, for instance
        // one that threw halfway.
        out_.assign(binary::kSignature.begin(), binary::kSignature.end());
        WriteObject(form, 1);
        return std::move(out_);
    }

private:
    [[noreturn]] static void Fail(const std::string& message) {
        throw FormatError("cannot write binary form description: " + message);
    }

    static void CheckDepth(int depth) {
        if (depth > kMaxNestingDepth) {
            Fail("objects and lists nested deeper than " + std::to_string(kMaxNestingDepth) +
                 " levels");
        }
    }

    void Byte(std::uint8_t value) { out_.push_back(std::byte{value}); }
    void Type(ValueType type) { Byte(static_cast<std::uint8_t>(type)); }

    // Little-endian, `size` bytes of the two's complement representation.
    void Integer(std::uint64_t value, std::size_t size) {
        // Lowest byte first: 300 (0x12C) in two bytes becomes 2C 01.
        for (std::size_t i = 0; i < size; ++i) {
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    void ShortString(std::string_view text) {
        // Only the low eight bits of the length are kept, so a 256-byte text would claim length 0.
        // The length must be checked before the call, as Name does with maxLength.
        Byte(static_cast<std::uint8_t>(text.size()));
        for (const char c : text) {
            Byte(static_cast<std::uint8_t>(c));
        }
    }

    // A name that must satisfy `isValid`; `what` names it in the message.
    void Name(std::string_view name, std::string_view what, bool (*isValid)(std::string_view),
              std::size_t maxLength = binary::kMaxShortStringLength) {
        if (!isValid(name)) {
            Fail("invalid " + std::string(what) + " \"" + std::string(name) + "\"");
        }
        if (name.size() > maxLength) {
            Fail(std::string(what) + " longer than " + std::to_string(maxLength) + " bytes");
        }
        ShortString(name);
    }

    void WriteObject(const Object& object, int depth) {
        CheckDepth(depth);
        Name(object.className, "class name", binary::IsIdentifier, binary::kMaxClassNameLength);
        if (object.name.empty()) {
            // An unnamed object is allowed and is stored as a single zero length byte, which
            // bypasses the identifier check.
            ShortString({});
        } else {
            Name(object.name, "object name", binary::IsIdentifier);
        }
        for (const Property& property : object.properties) {
            Name(property.name, "property name", binary::IsDottedName);
            WriteValue(property.value, depth);
        }
        // A zero where the next name's length would stand ends the properties. An empty property
        // name would look the same, so the name check has to reject it.
        Byte(0);
        for (const Object& child : object.children) {
            WriteObject(child, depth + 1);
        }
        // Ends the children in the same way, since a child starts with the length of its class
        // name. An object with neither properties nor children therefore ends in two zero bytes.
        Byte(0);
    }

    void WriteInteger(std::int32_t value) {
        // The conversion extends the sign, so the low bytes are right at every width: -2 ends in
        // FE, FE FF or FE FF FF FF.
        const auto bits = static_cast<std::uint64_t>(value);
        // The narrowest type that holds the value wins: 127 takes Int8, 128 takes Int16 and 40000
        // takes Int32.
        if (value >= std::numeric_limits<std::int8_t>::min() &&
            value <= std::numeric_limits<std::int8_t>::max()) {
            Type(ValueType::Int8);
            Integer(bits, 1);
        } else if (value >= std::numeric_limits<std::int16_t>::min() &&
                   value <= std::numeric_limits<std::int16_t>::max()) {
            Type(ValueType::Int16);
            Integer(bits, 2);
        } else {
            Type(ValueType::Int32);
            Integer(bits, 4);
        }
    }

    // Latin-1 when every unit allows it (short form when it fits), UTF-16 otherwise.
    void WriteString(const std::u16string& text) {
        if (!unicode::IsWellFormed(text)) {
            Fail("string has an unpaired surrogate");
        }
        const bool latin1 =
            std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit <= 0xFF; });
        if (latin1 && text.size() <= binary::kMaxShortStringLength) {
            Type(ValueType::String);
            Integer(text.size(), 1);
        } else if (latin1) {
            Type(ValueType::LongString);
            Integer(text.size(), 4);
        } else {
            Type(ValueType::WideString);
            // The count is in UTF-16 units, so a character stored as a surrogate pair counts as
            // two and takes four bytes.
            Integer(text.size(), 4);
            for (const char16_t unit : text) {
                Integer(unit, 2);
            }
            return;
        }
        // Shared by both Latin-1 forms; the cast loses nothing because every unit was found to be
        // at most 0xFF.
        for (const char16_t unit : text) {
            Byte(static_cast<std::uint8_t>(unit));
        }
    }

    // `depth` is that of the object or list holding the value.
    void WriteValue(const Value& value, int depth) {
        if (const auto* integer = std::get_if<std::int32_t>(&value.data)) {
            WriteInteger(*integer);
        } else if (const auto* text = std::get_if<std::u16string>(&value.data)) {
            WriteString(*text);
        } else if (const auto* identifier = std::get_if<Identifier>(&value.data)) {
            Type(ValueType::Identifier);
            Name(identifier->name, "identifier", binary::IsDottedName);
        } else if (const auto* boolean = std::get_if<bool>(&value.data)) {
            // The tag itself carries the value, so no payload follows.
            Type(*boolean ? ValueType::True : ValueType::False);
        } else if (const auto* set = std::get_if<Set>(&value.data)) {
            Type(ValueType::Set);
            for (const std::string& member : set->members) {
                Name(member, "set member", binary::IsDottedName);
            }
            Byte(0);
        } else if (const auto* list = std::get_if<List>(&value.data)) {
            // A list sits one level below its holder: directly in a property of the form it is at
            // depth 2. Simple values add no level.
            CheckDepth(depth + 1);
            Type(ValueType::List);
            for (const Value& item : *list) {
                WriteValue(item, depth + 1);
            }
            Byte(0);
        }
    }

    std::vector<std::byte> out_;
};

} // namespace

std::vector<std::byte> WriteBinary(const Object& form) {
    return BinaryWriter().WriteForm(form);
}

} // namespace components::formdata
