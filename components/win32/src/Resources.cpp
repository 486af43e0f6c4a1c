// The program's own file and the form descriptions built into it as RCDATA resources.
#include "WideText.h"
#include "components/FormResource.h"
#include "components/backend/Backend.h"

#include <string>

namespace components::backend {

UnicodeString ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return win32::FromWide(path);
        }
        path.resize(path.size() * 2); // cut short: try a larger buffer
    }
}

std::optional<std::span<const std::byte>> FindFormResource(std::string_view name) {
    const std::wstring resourceName = win32::ToWide(name);
    if (const HRSRC found = ::FindResourceW(nullptr, resourceName.c_str(), RT_RCDATA)) {
        const HGLOBAL loaded = ::LoadResource(nullptr, found);
        const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
        if (bytes != nullptr) {
            return std::span<const std::byte>(static_cast<const std::byte*>(bytes),
                                              ::SizeofResource(nullptr, found));
        }
    }
    // A program built without a resource script may have it as a generated source.
    return FindRegisteredFormResource(name);
}

} // namespace components::backend
