// Fuzzes the binary form description reader: any input is either rejected with FormatError or
// read into a tree that writes back and reads again unchanged; nothing crashes.
#include "formdata/FormData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace formdata = components::formdata;
    formdata::Object form;
    try {
        form = formdata::ReadBinary(std::as_bytes(std::span(data, size)));
    } catch (const formdata::FormatError&) {
        return 0;
    }
    const std::vector<std::byte> written = formdata::WriteBinary(form);
    if (!(formdata::ReadBinary(written) == form)) {
        std::abort();
    }
    return 0;
}
