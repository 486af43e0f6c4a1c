// Reads the binary form description into an Object tree, checking every byte it reads.
#include "BinaryFormat.h"
#include "formdata/FormData.h"
#include "unicode/Utf.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace components::formdata {

namespace {

using binary::ValueType;

// Turns the bytes of a binary form into an Object tree in one forward pass, by recursive descent.
// ReadForm checks the signature and asks ReadObject for the form; ReadObject calls itself for
// children and ReadValue for property values, which calls itself for list items. They all move one
// shared cursor, pos_, so each must leave it just past what it consumed, end markers included. A
// failure at any depth throws FormatError with an offset, and the partly built tree is discarded.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::byte> data) : data_(data) {}

    Object ReadForm() {
        if (data_.size() < binary::kSignature.size() ||
            !std::equal(binary::kSignature.begin(), binary::kSignature.end(), data_.begin())) {
            Fail(0, "missing signature TPF0");
        }
        pos_ = binary::kSignature.size();
        Object form = ReadObject(1);
        if (pos_ != data_.size()) {
            Fail(pos_, std::to_string(data_.size() - pos_) + " trailing bytes after the form");
        }
        return form;
    }

private:
    [[noreturn]] static void Fail(std::size_t offset, const std::string& message) {
        throw FormatError("binary form description, offset " + std::to_string(offset) + ": " +
                          message);
    }

    // Checked before every read and before allocating for a length read from the data.
    void Need(std::uint64_t count, std::string_view what) const {
        // Comparing with the bytes left avoids the overflow that pos_ + count could have. The
        // subtraction cannot wrap, because pos_ never passes the end.
        if (count > data_.size() - pos_) {
            Fail(pos_, "unexpected end of data in " + std::string(what));
        }
    }

    std::uint8_t PeekByte(std::string_view what) const {
        Need(1, what);
        return std::to_integer<std::uint8_t>(data_[pos_]);
    }

    std::uint8_t ReadByte(std::string_view what) {
        const std::uint8_t byte = PeekByte(what);
        ++pos_;
        return byte;
    }

    // Little-endian unsigned integer of `size` bytes.
    std::uint64_t ReadUnsigned(std::size_t size, std::string_view what) {
        Need(size, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // Widened to 64 bits before the shift, so the upper bytes are not lost; size may be at
            // most 8. The bytes 34 12 give 0x1234.
            value |= std::to_integer<std::uint64_t>(data_[pos_ + i]) << (8 * i);
        }
        pos_ += size;
        return value;
    }

    std::string ReadBytes(std::uint64_t count, std::string_view what) {
        Need(count, what);
        const auto size = static_cast<std::size_t>(count); // fits: Need checked it
        std::string bytes(size, '\0');
        const auto source = data_.subspan(pos_, size);
        std::transform(source.begin(), source.end(), bytes.begin(),
                       [](std::byte b) { return static_cast<char>(b); });
        pos_ += size;
        return bytes;
    }

    std::string ReadShortString(std::string_view what) {
        const std::size_t length = ReadByte(what);
        return ReadBytes(length, what);
    }

    // A short string that must satisfy `isValid`; `what` names it in the message.
    std::string ReadName(std::string_view what, bool (*isValid)(std::string_view)) {
        // Kept so that the message points at the length byte of the bad name, not past its end.
        const std::size_t offset = pos_;
        std::string name = ReadShortString(what);
        if (!isValid(name)) {
            Fail(offset, "invalid " + std::string(what));
        }
        return name;
    }

    static std::u16string FromLatin1(const std::string& bytes) {
        // Latin-1 codes equal the first 256 code points. Going through unsigned char stops sign
        // extension where char is signed: byte E9 must become U+00E9, not U+FFE9.
        std::u16string text(bytes.size(), u'\0');
        std::transform(bytes.begin(), bytes.end(), text.begin(),
                       [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
        return text;
    }

    static void CheckDepth(std::size_t offset, int depth) {
        // Depth 32 is still accepted, 33 fails.
        if (depth > kMaxNestingDepth) {
            Fail(offset, "objects and lists nested deeper than " +
                             std::to_string(kMaxNestingDepth) + " levels");
        }
    }

    Object ReadObject(int depth) {
        const std::size_t start = pos_;
        CheckDepth(start, depth);
        Object object;
        const std::uint8_t first = PeekByte("object record");
        // A byte below 0xF0 is the length of the class name and stays unread for ReadName. 0xF2 is
        // a marker with flags 2, so a child position follows.
        if ((first & binary::kFlagsMarker) == binary::kFlagsMarker) {
            ++pos_;
            const auto flags = static_cast<std::uint8_t>(first & ~binary::kFlagsMarker);
            constexpr std::uint8_t kKnownFlags =
                binary::kFlagInherited | binary::kFlagChildPosition | binary::kFlagInline;
            if ((flags & ~kKnownFlags) != 0) {
                Fail(start, "unknown object flags " + std::to_string(flags));
            }
            if ((flags & binary::kFlagChildPosition) != 0) {
                const std::size_t positionOffset = pos_;
                // The position is read to move the cursor past it, then dropped; children keep the
                // order of the data.
                if (!std::holds_alternative<std::int32_t>(ReadValue(depth).data)) {
                    Fail(positionOffset, "child position is not an integer");
                }
            }
        }
        object.className = ReadName("class name", binary::IsIdentifier);
        const std::size_t nameOffset = pos_;
        object.name = ReadShortString("object name");
        // An object may be unnamed, unlike its class, so ReadName, which would refuse an empty
        // string, is not used here.
        if (!object.name.empty() && !binary::IsIdentifier(object.name)) {
            Fail(nameOffset, "invalid object name");
        }
        // A zero byte can only be the end marker, since a property name has a length of at least
        // 1. Peeking leaves that length for ReadName.
        while (PeekByte("property list") != 0) {
            Property property;
            property.name = ReadName("property name", binary::IsDottedName);
            property.value = ReadValue(depth);
            object.properties.push_back(std::move(property));
        }
        ++pos_;
        // A child starts with a flags byte or a nonzero class name length, so zero is unambiguous
        // here too.
        while (PeekByte("child list") != 0) {
            object.children.push_back(ReadObject(depth + 1));
        }
        ++pos_;
        return object;
    }

    // `depth` is that of the object or list holding the value.
    Value ReadValue(int depth) {
        const std::size_t offset = pos_;
        const std::uint8_t type = ReadByte("value");
        switch (static_cast<ValueType>(type)) {
        case ValueType::List: {
            // A list counts as one level below its holder: a list directly in a property of the
            // form is at depth 2.
            CheckDepth(offset, depth + 1);
            List items;
            while (PeekByte("list") != 0) {
                items.push_back(ReadValue(depth + 1));
            }
            ++pos_;
            return Value{std::move(items)};
        }
        case ValueType::Int8:
            // Narrowing to the signed type of the stored size restores the sign: byte FF is read
            // as 255 and becomes -1.
            return Value{std::int32_t{static_cast<std::int8_t>(ReadUnsigned(1, "int8"))}};
        case ValueType::Int16:
            return Value{std::int32_t{static_cast<std::int16_t>(ReadUnsigned(2, "int16"))}};
        case ValueType::Int32:
            return Value{static_cast<std::int32_t>(ReadUnsigned(4, "int32"))};
        case ValueType::Int64: {
            const auto value = static_cast<std::int64_t>(ReadUnsigned(8, "int64"));
            // The tree holds 32-bit integers only, so a wider value is refused rather than cut.
            if (value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max()) {
                Fail(offset, "int64 value " + std::to_string(value) + " does not fit in 32 bits");
            }
            return Value{static_cast<std::int32_t>(value)};
        }
        case ValueType::String:
            return Value{FromLatin1(ReadShortString("string"))};
        case ValueType::LongString:
            return Value{FromLatin1(ReadBytes(ReadUnsigned(4, "long string"), "long string"))};
        case ValueType::WideString: {
            const std::uint64_t units = ReadUnsigned(4, "wide string");
            // The count has 32 bits and the product 64, so doubling cannot wrap before the bounds
            // check.
            const std::string bytes = ReadBytes(units * 2, "wide string");
            std::u16string text(bytes.size() / 2, u'\0');
            for (std::size_t i = 0; i < text.size(); ++i) {
                // The low byte comes first: AC 20 gives U+20AC.
                text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
            }
            if (!unicode::IsWellFormed(text)) {
                Fail(offset, "wide string has an unpaired surrogate");
            }
            return Value{std::move(text)};
        }
        case ValueType::Utf8String: {
            const std::string bytes = ReadBytes(ReadUnsigned(4, "UTF-8 string"), "UTF-8 string");
            auto text = unicode::Utf8ToUtf16(bytes, unicode::Malformed::Reject);
            if (!text) {
                Fail(offset, "UTF-8 string is not valid UTF-8");
            }
            return Value{std::move(*text)};
        }
        case ValueType::Identifier:
            return Value{Identifier{ReadName("identifier", binary::IsDottedName)}};
        case ValueType::False:
            return Value{false};
        case ValueType::True:
            return Value{true};
        case ValueType::Set: {
            Set set;
            while (PeekByte("set") != 0) {
                // Members are kept in the order of the data, duplicates included.
                set.members.push_back(ReadName("set member", binary::IsDottedName));
            }
            ++pos_;
            return Value{std::move(set)};
        }
        case ValueType::Null:
            // Fail does not return, so this case never runs on into the default.
            Fail(offset, "end-of-list marker where a value was expected");
        default:
            break;
        }
        // Reached by known types the tree has no place for and by unknown bytes: 5 reports
        // "unsupported value type 5 (extended)", 22 "unknown value type 22".
        const char* name = binary::ValueTypeName(type);
        Fail(offset, name != nullptr
                         ? "unsupported value type " + std::to_string(type) + " (" + name + ")"
                         : "unknown value type " + std::to_string(type));
    }

    // A view, not a copy: the caller's bytes must stay alive while the reader works. The resulting
    // tree owns its strings and does not refer to them.
    std::span<const std::byte> data_;
    // Never greater than data_.size(); Need relies on that.
    std::size_t pos_ = 0;
};

} // namespace

Object ReadBinary(std::span<const std::byte> data) {
    return BinaryReader(data).ReadForm();
}

} // namespace components::formdata
