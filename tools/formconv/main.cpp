// formconv: converts a text form description to its binary form, or to C++ source embedding it.
#include "CppSource.h"
#include "FileIo.h"
#include "TextParser.h"

#include "formdata/FormData.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kUsage =
    "usage: formconv [--cpp NAME] INPUT.dfm OUTPUT\n"
    "  writes the binary form description of INPUT.dfm to OUTPUT,\n"
    "  or with --cpp a C++ source registering it under NAME (letters, digits, _)\n";

struct Arguments {
    std::optional<std::string> resourceName; // set by --cpp
    std::filesystem::path input;
    std::filesystem::path output;
};

std::optional<Arguments> ParseArguments(const std::vector<std::string_view>& args) {
    Arguments parsed;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--cpp" && i + 1 < args.size()) {
            parsed.resourceName = std::string(args[++i]);
        } else if (args[i].starts_with("-")) {
            return std::nullopt;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2 ||
        (parsed.resourceName && !formconv::IsResourceName(*parsed.resourceName))) {
        return std::nullopt;
    }
    parsed.input = files[0];
    parsed.output = files[1];
    return parsed;
}

void Convert(const Arguments& args) {
    const auto text = formconv::ReadWholeFile(args.input);
    if (!text) {
        throw std::runtime_error("cannot read " + args.input.string());
    }
    const auto form = formconv::ParseText(*text, args.input.string());
    const std::vector<std::byte> binary = components::formdata::WriteBinary(form);
    if (args.resourceName) {
        formconv::WriteFileIfChanged(args.output,
                                     formconv::GenerateCppSource(binary, *args.resourceName,
                                                                 args.input.filename().string()));
    } else {
        std::string bytes(binary.size(), '\0');
        std::transform(binary.begin(), binary.end(), bytes.begin(),
                       [](std::byte b) { return static_cast<char>(b); });
        formconv::WriteFileIfChanged(args.output, bytes);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = ParseArguments(args);
    if (!parsed) {
        std::cerr << kUsage;
        return 1;
    }
    try {
        Convert(*parsed);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "formconv: " << error.what() << '\n';
        // A failed conversion leaves no output behind, not even a stale one.
        std::error_code ignored;
        std::filesystem::remove(parsed->output, ignored);
        std::filesystem::path temporary = parsed->output;
        temporary += ".tmp";
        std::filesystem::remove(temporary, ignored);
        return 1;
    }
}
