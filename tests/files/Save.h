// Gives a file new contents through OsFile, as a save does, and tells what came of it.
#pragma once

#include "files/OsFile.h"

#include <string_view>
#include <system_error>

namespace files::test {

struct Saved {
    bool opened = false;
    // Everything written and committed.
    bool done = false;
    std::error_code error;
    bool partlyWritten = false;
};

// Opens `name` for writing, writes `bytes`, runs `beforeCommit` and commits.
template <typename BeforeCommit>
Saved save(const std::filesystem::path& name, std::string_view bytes, BeforeCommit beforeCommit) {
    OsFile file;
    Saved saved;
    saved.opened = file.openForWriting(name);
    if (saved.opened) {
        if (file.writeAll(bytes.data(), bytes.size())) {
            beforeCommit();
            saved.done = file.commit();
        } else {
            file.close();
        }
    }
    saved.error = file.error();
    saved.partlyWritten = file.partlyWritten();
    return saved;
}

inline Saved save(const std::filesystem::path& name, std::string_view bytes) {
    return save(name, bytes, [] {});
}

} // namespace files::test
