// readNumber: decimal int32 extraction straight from the stream buffer.
#include "numbertable/NumberTable.h"

#include <cstdint>
#include <limits>

namespace numbertable {

namespace {

using Traits = std::istream::traits_type;

bool isSpace(Traits::int_type c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(Traits::int_type c) {
    return c >= '0' && c <= '9';
}

bool isEnd(Traits::int_type c) {
    return Traits::eq_int_type(c, Traits::eof());
}

// The extraction itself, straight from the buffer: returns the state it leaves, and stores
// into target only when a number was read.
std::ios_base::iostate extract(std::streambuf& buffer, std::int32_t& target) {
    Traits::int_type c = buffer.sgetc();
    while (!isEnd(c) && isSpace(c)) {
        c = buffer.snextc();
    }
    const bool negative = c == '-';
    if (c == '+' || c == '-') {
        c = buffer.snextc();
    }
    if (isEnd(c) || !isDigit(c)) {
        return isEnd(c) ? std::ios_base::eofbit | std::ios_base::failbit : std::ios_base::failbit;
    }

    // The magnitude of INT32_MIN is one more than INT32_MAX.
    const std::uint32_t limit =
        static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1U : 0U);
    std::uint32_t magnitude = 0;
    bool tooLarge = false;
    // All digits are consumed even past the range, as with any other numeric extraction.
    do {
        const auto digit = static_cast<std::uint32_t>(c - '0');
        if (magnitude > (limit - digit) / 10U) {
            tooLarge = true;
        } else {
            magnitude = magnitude * 10U + digit;
        }
        c = buffer.snextc();
    } while (!isEnd(c) && isDigit(c));

    std::ios_base::iostate state = isEnd(c) ? std::ios_base::eofbit : std::ios_base::goodbit;
    if (tooLarge) {
        state |= std::ios_base::failbit;
    } else {
        target = negative ? static_cast<std::int32_t>(-std::int64_t{magnitude})
                          : static_cast<std::int32_t>(magnitude);
    }
    return state;
}

} // namespace

void readNumber(std::istream& in, std::int32_t& target) {
    // Whitespace is skipped below regardless of the skipws flag.
    const std::istream::sentry sentry(in, /*noskipws=*/true);
    if (!sentry) {
        return;
    }
    std::ios_base::iostate state = std::ios_base::goodbit;
    try {
        state = extract(*in.rdbuf(), target);
    } catch (...) {
        // The buffer could not read. target is stored only after the last read, so it keeps
        // its value; the stream goes bad, as with the library's own extractors.
        state = std::ios_base::badbit;
    }
    in.setstate(state);
}

} // namespace numbertable
