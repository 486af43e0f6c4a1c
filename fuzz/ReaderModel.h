// A plain model of reading numbers from a text-mode file, to check the stream reader against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace numbertable::fuzz {

struct ModelRead {
    bool ok;
    std::int32_t value;
};

// Takes the file's bytes; each next() gives what the following readNumber must produce.
// Written without streams or library parsing so it shares no code path with the reader.
class ReaderModel {
public:
    ReaderModel(const std::uint8_t* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            if (bytes[i] == 0x1a) {
                break;
            }
            if (bytes[i] != '\r') {
                text_.push_back(static_cast<char>(bytes[i]));
            }
        }
    }

    ModelRead next() {
        if (stopped_) {
            return {false, 0};
        }
        while (pos_ < text_.size() && isSpace(text_[pos_])) {
            ++pos_;
        }
        bool negative = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            negative = text_[pos_] == '-';
            ++pos_;
        }
        if (pos_ == text_.size() || !isDigit(text_[pos_])) {
            return stop();
        }
        // 64 bits with a cap: any magnitude above 2^31 is out of range for either sign.
        std::int64_t magnitude = 0;
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            if (magnitude <= (std::int64_t{1} << 31)) {
                magnitude = magnitude * 10 + (text_[pos_] - '0');
            }
            ++pos_;
        }
        const std::int64_t value = negative ? -magnitude : magnitude;
        if (value < INT32_MIN || value > INT32_MAX) {
            return stop();
        }
        // A number that runs into the end of the text leaves nothing more to read.
        stopped_ = pos_ == text_.size();
        return {true, static_cast<std::int32_t>(value)};
    }

private:
    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    ModelRead stop() {
        stopped_ = true;
        return {false, 0};
    }

    std::string text_;
    std::size_t pos_ = 0;
    bool stopped_ = false;
};

} // namespace numbertable::fuzz
