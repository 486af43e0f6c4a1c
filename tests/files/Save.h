// Gives a file new contents through FileSaver, as a save does, and tells what came of it.
#pragma once

#include "files/FileSaver.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace files::test {

struct Saved {
    bool opened = false;
    // Everything written and committed.
    bool done = false;
    std::error_code error;
    SaveWay way = SaveWay::Refuse;
    SaveReason reason = SaveReason::Fault;
    SaveLeft left = SaveLeft::Unchanged;
    std::filesystem::path stray;
};

// Opens `name` for writing, writes `bytes`, runs `beforeCommit` and commits.
template <typename BeforeCommit>
Saved save(const std::filesystem::path& name, std::string_view bytes, BeforeCommit beforeCommit) {
    FileSaver file;
    Saved saved;
    saved.opened = file.open(name);
    if (saved.opened) {
        if (file.writeAll(bytes.data(), bytes.size())) {
            beforeCommit();
            saved.done = file.commit();
        } else {
            file.close();
        }
    }
    saved.error = file.error();
    saved.way = file.way();
    saved.reason = file.reason();
    saved.left = file.left();
    saved.stray = file.strayFile();
    return saved;
}

inline Saved save(const std::filesystem::path& name, std::string_view bytes) {
    return save(name, bytes, [] {});
}

} // namespace files::test
