// TextOutputBuffer: LF to CR LF translation and one write per flush.
#include "numbertable/TextOutputBuffer.h"

#include <algorithm>

namespace numbertable::detail {

TextOutputBuffer::TextOutputBuffer() {
    resetPutArea();
}

bool TextOutputBuffer::open(const std::filesystem::path& name) {
    return file_.open(name);
}

bool TextOutputBuffer::close() {
    if (!file_.isOpen()) {
        return false;
    }
    // Only a complete file takes the old one's place; after a failed write the old one stays.
    if (flushPending()) {
        return file_.commit();
    }
    file_.close();
    return false;
}

TextOutputBuffer::int_type TextOutputBuffer::overflow(int_type ch) {
    if (!flushPending()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int TextOutputBuffer::sync() {
    return flushPending() ? 0 : -1;
}

bool TextOutputBuffer::flushPending() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    if (failed_ || !file_.isOpen()) {
        // Nothing can reach the file any more; dropping the bytes keeps the buffer usable.
        resetPutArea();
        return false;
    }
    if (size == 0) {
        return true;
    }
    // Widen from the back so that every byte moves at most once and no copy is needed.
    char* const begin = buffer_.data();
    const auto lineFeeds = static_cast<std::size_t>(std::count(begin, begin + size, '\n'));
    char* from = begin + size;
    char* to = from + lineFeeds;
    while (from != to) {
        const char c = *--from;
        *--to = c;
        if (c == '\n') {
            *--to = '\r';
        }
    }
    failed_ = !file_.writeAll(begin, size + lineFeeds);
    resetPutArea();
    return !failed_;
}

void TextOutputBuffer::resetPutArea() {
    setp(buffer_.data(), buffer_.data() + Capacity);
}

} // namespace numbertable::detail
