// TextInputBuffer: block reads with CR removal and the Ctrl-Z end mark.
#include "numbertable/TextInputBuffer.h"

#include <ios>

namespace numbertable::detail {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char EndOfText = '\x1a';

struct Kept {
    char* end;
    bool endOfText;
};

// Compacts [begin, end) in place to its text: drops CRs, stops at the first Ctrl-Z.
Kept keepText(char* begin, const char* end) {
    char* to = begin;
    for (const char* from = begin; from != end; ++from) {
        const char c = *from;
        if (c == EndOfText) {
            return {to, true};
        }
        if (c != CarriageReturn) {
            *to++ = c;
        }
    }
    return {to, false};
}

} // namespace

bool TextInputBuffer::open(const std::filesystem::path& name) {
    ended_ = false;
    return file_.open(name);
}

bool TextInputBuffer::close() {
    ended_ = true;
    setg(nullptr, nullptr, nullptr);
    return file_.isOpen() && file_.close();
}

TextInputBuffer::int_type TextInputBuffer::underflow() {
    if (gptr() != egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    char* const begin = buffer_.data();
    // A block of nothing but CRs yields no text, so read on until some arrives.
    while (!ended_ && file_.isOpen()) {
        const std::size_t got = file_.readSome(begin, buffer_.size());
        if (got == 0) {
            ended_ = true;
            // An error of the system is no end of the text: the extraction that asked for
            // more turns the stream bad, as the library's own extractors do.
            if (file_.error()) {
                throw std::ios_base::failure("read", file_.error());
            }
            break;
        }
        const Kept kept = keepText(begin, begin + got);
        ended_ = kept.endOfText;
        if (kept.end != begin) {
            setg(begin, begin, kept.end);
            return traits_type::to_int_type(*begin);
        }
    }
    setg(begin, begin, begin);
    return traits_type::eof();
}

} // namespace numbertable::detail
