// The name of a file that a save makes beside the one it saves, and the search for one that
// is free.
#pragma once

#include <filesystem>

namespace files {

// A name in the folder that differs from call to call: ".~1a2b3c4d". Short, and of one length
// whatever the saved file's name, so that a file whose name is as long as the system allows is
// saved safely too. Hidden on POSIX systems by its dot (on Windows by an attribute).
std::filesystem::path newFileName(const std::filesystem::path& folder);

// What a try of a fresh name came to.
enum class NameTry {
    // The name was free and is now the try's.
    Taken,
    // Another file has it: the next name is tried.
    InUse,
    // The try failed for another reason: no more are made.
    Failed,
};

// Tries fresh names in the folder until `attempt(name)` takes one; a few are plenty, as only
// other saves' temporary files could have them. The name taken, or empty when every try
// failed or found its name in use (the try's own error then says why).
template <typename Attempt>
std::filesystem::path takeFreshName(const std::filesystem::path& folder, Attempt attempt) {
    constexpr int Tries = 16;
    for (int i = 0; i < Tries; ++i) {
        std::filesystem::path name = newFileName(folder);
        switch (attempt(name)) {
        case NameTry::Taken:
            return name;
        case NameTry::Failed:
            return {};
        case NameTry::InUse:
            break;
        }
    }
    return {};
}

} // namespace files
