// formconv: converts a text form description to its binary form, or to C++ source embedding it.
#include "CppSource.h"
#include "FileIo.h"

#include "components/FormCheck.h"
#include "formdata/FormData.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns one text description into one output file: the text is read, parsed into an object tree,
// checked, serialised, and written as raw bytes or as generated C++. Once the arguments are
// accepted, failures travel as exceptions up to main, which prints them and deletes the output. A
// usage error returns earlier and leaves existing files alone.
constexpr std::string_view kUsage =
    "usage: formconv --name NAME [--cpp] INPUT.dfm OUTPUT\n"
    "  checks the form description INPUT.dfm against the component classes and writes its\n"
    "  binary form to OUTPUT, or with --cpp a C++ source registering it under NAME;\n"
    "  NAME is the form's class name in capitals (letters, digits, _), as TFORM1 for TForm1\n";

struct Arguments {
    std::string resourceName;
    bool cpp = false;
    std::filesystem::path input;
    std::filesystem::path output;
};

// Options and file names may come in any order; the first file is the input, the second the
// output. When --name is repeated, the last one wins.
std::optional<Arguments> ParseArguments(const std::vector<std::string_view>& args) {
    Arguments parsed;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A --name with nothing after it fails this test, falls through to the "-" branch and is
        // rejected as an unknown option.
        if (args[i] == "--name" && i + 1 < args.size()) {
            parsed.resourceName = std::string(args[++i]);
        } else if (args[i] == "--cpp") {
            parsed.cpp = true;
        } else if (args[i].starts_with("-")) {
            return std::nullopt;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2 || !formconv::IsResourceName(parsed.resourceName)) {
        return std::nullopt;
    }
    parsed.input = files[0];
    parsed.output = files[1];
    return parsed;
}

// Throws FormatError with every fault the check finds, one "file:line: message" a line.
void Check(const components::formdata::Object& form, const Arguments& args) {
    const auto faults = components::CheckFormDescription(form, args.resourceName);
    if (faults.empty()) {
        return;
    }
    std::string report;
    for (const components::DescriptionFault& fault : faults) {
        // Appended piece by piece: GCC 12 at -O2 takes `"literal" + std::string&&` for an
        // overlapping copy (-Wrestrict) and -Werror stops the build.
        if (!report.empty()) {
            // The newline goes in front of each fault but the first, so two faults read "a.dfm:3:
            // x", newline, "a.dfm:7: y".
            report += '\n';
        }
        report += args.input.string();
        report += ':';
        report += std::to_string(fault.line);
        report += ": ";
        report += fault.message;
    }
    throw components::formdata::FormatError(report);
}

void Convert(const Arguments& args) {
    const auto text = formconv::ReadWholeFile(args.input);
    if (!text) {
        throw std::runtime_error("cannot read " + args.input.string());
    }
    const auto form = components::formdata::ParseText(*text, args.input.string());
    // Must come before any writing: it throws on a fault, so a rejected form never reaches the
    // output.
    Check(form, args);
    const std::vector<std::byte> binary = components::formdata::WriteBinary(form);
    if (args.cpp) {
        formconv::WriteFileIfChanged(
            args.output,
            formconv::GenerateCppSource(binary, args.resourceName, args.input.filename().string()));
    } else {
        // Sized up front because transform overwrites existing elements and does not append. Zero
        // bytes survive, as the string carries its length.
        std::string bytes(binary.size(), '\0');
        std::transform(binary.begin(), binary.end(), bytes.begin(),
                       [](std::byte b) { return static_cast<char>(b); });
        formconv::WriteFileIfChanged(args.output, bytes);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Skips the program name. The views point into argv, which outlives them.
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
        // A report can hold several faults; splitting it gives each line its own prefix.
        std::istringstream lines(error.what());
        for (std::string line; std::getline(lines, line);) {
            std::cerr << "formconv: " << line << '\n';
        }
        // A failed conversion leaves no output behind, not even a stale one.
        std::error_code ignored;
        // The error_code overload keeps a failed or needless removal from throwing out of this
        // handler.
        std::filesystem::remove(parsed->output, ignored);
        std::filesystem::path temporary = parsed->output;
        // Must match the suffix WriteFileIfChanged appends.
        temporary += ".tmp";
        std::filesystem::remove(temporary, ignored);
        return 1;
    }
}
