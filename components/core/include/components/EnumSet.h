// EnumSet: a small set of enumerators, such as a dialog's options or a font's styles.
#pragma once

#include <cstdint>
#include <initializer_list>

// Keeps each member as one bit of a 32-bit mask, so adding a member twice or removing an absent
// one changes nothing, and equality compares the masks.
template <class Enum> class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<Enum> members) {
        for (Enum member : members) {
            *this << member;
        }
    }

    [[nodiscard]] constexpr bool Contains(Enum member) const noexcept {
        return (bits_ & Bit(member)) != 0;
    }
    constexpr EnumSet& operator<<(Enum member) noexcept {
        bits_ |= Bit(member);
        return *this;
    }
    constexpr EnumSet& operator>>(Enum member) noexcept {
        bits_ &= ~Bit(member);
        return *this;
    }
    friend constexpr bool operator==(EnumSet, EnumSet) = default;

private:
    static constexpr std::uint32_t Bit(Enum member) noexcept {
        // The enumerator's value must lie between 0 and 31, as a larger shift is undefined; value
        // 3 gives 8, so a set of values 0 and 3 holds 9.
        return std::uint32_t{1} << static_cast<unsigned>(member);
    }
    std::uint32_t bits_ = 0;
};
