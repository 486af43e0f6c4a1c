// Constants and name rules of the binary form description, shared by its reader and writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace components::formdata::binary {

inline constexpr std::array<std::byte, 4> kSignature{std::byte{'T'}, std::byte{'P'}, std::byte{'F'},
                                                     std::byte{'0'}};

// The first byte of every value.
enum class ValueType : std::uint8_t {
    Null = 0, // ends a list, a collection, and the property and child lists of an object
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6, // 1-byte length, Latin-1
    Identifier = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LongString = 12, // 4-byte length, Latin-1
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WideString = 18, // 4-byte count of UTF-16 code units
    Int64 = 19,
    Utf8String = 20, // 4-byte byte count
    Double = 21,
};

// For error messages: "extended", "collection", ...; nullptr for a byte that names no type.
const char* ValueTypeName(std::uint8_t type);

// An object record may start with 0xF0 | flags; no class name is that long.
inline constexpr std::uint8_t kFlagsMarker = 0xF0;
inline constexpr std::uint8_t kFlagInherited = 0x01;
inline constexpr std::uint8_t kFlagChildPosition = 0x02;
inline constexpr std::uint8_t kFlagInline = 0x04;

inline constexpr std::size_t kMaxShortStringLength = 255;
inline constexpr std::size_t kMaxClassNameLength = kFlagsMarker - 1;

// Letters, digits and '_', not starting with a digit: class and object names.
bool IsIdentifier(std::string_view text);

// Identifiers joined by '.': property names (Font.Name), identifier values, set members.
bool IsDottedName(std::string_view text);

} // namespace components::formdata::binary
