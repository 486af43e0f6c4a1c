// InputFile: an istream over a TextInputBuffer.
#include "numbertable/NumberTable.h"

#include <locale>

namespace numbertable {

InputFile::InputFile(const std::filesystem::path& name) : std::istream(nullptr) {
    rdbuf(&buffer_);
    // The file's text never depends on the program's global locale. The classic locale, which
    // the stream has unless the program set another, needs no imbue (and its facet lookups).
    if (getloc() != std::locale::classic()) {
        imbue(std::locale::classic());
    }
    if (!buffer_.open(name)) {
        setstate(failbit);
    }
}

bool InputFile::is_open() const {
    return buffer_.isOpen();
}

void InputFile::close() {
    if (!buffer_.close()) {
        setstate(failbit);
    }
}

std::error_code InputFile::error() const {
    return buffer_.error();
}

} // namespace numbertable
