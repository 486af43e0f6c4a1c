// OutputFile: an ostream over a TextOutputBuffer.
#include "numbertable/NumberTable.h"

#include <locale>

namespace numbertable {

OutputFile::OutputFile(const std::filesystem::path& name) : std::ostream(nullptr) {
    rdbuf(&buffer_);
    // The file's text never depends on the program's global locale.
    imbue(std::locale::classic());
    if (!buffer_.open(name)) {
        setstate(failbit);
    }
}

bool OutputFile::is_open() const {
    return buffer_.isOpen();
}

void OutputFile::close() {
    if (!buffer_.close()) {
        setstate(failbit);
    }
}

std::error_code OutputFile::error() const {
    return buffer_.error();
}

files::SaveLeft OutputFile::left() const {
    return buffer_.left();
}

const std::filesystem::path& OutputFile::strayFile() const {
    return buffer_.strayFile();
}

} // namespace numbertable
