// files_save [--calls] NAME TEXT: gives the file NAME the contents TEXT through FileSaver, as a
// save does, so that a test can watch the system calls of a whole save from outside. Exit code 0
// when the save succeeded; otherwise the reason on stderr and exit code 1. With --calls it
// prints the names of the calls that the save made through the file layer's seam, one per
// line, and marks the save for strace with a close(-1) before and after it.
#include "SystemCallFaults.h"
#include "files/FileSaver.h"

#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

#include <unistd.h>

int main(int argc, char** argv) {
    const bool calls = argc == 4 && std::string_view(argv[1]) == "--calls";
    if (argc != 3 && !calls) {
        std::cerr << "usage: files_save [--calls] NAME TEXT\n";
        return 2;
    }
    const char* name = argv[calls ? 2 : 1];
    const char* text = argv[calls ? 3 : 2];
    std::optional<files::test::SystemCallFaults> seen;
    if (calls) {
        seen.emplace();
        ::close(-1);
    }
    bool saved = false;
    std::error_code error;
    {
        files::FileSaver file;
        saved = file.open(name) && file.writeAll(text, std::strlen(text)) && file.commit();
        error = file.error();
    }
    if (calls) {
        ::close(-1);
        for (const std::string& call : seen->Log()) {
            std::cout << call << '\n';
        }
    }
    if (!saved) {
        std::cerr << "files_save: " << error.message() << '\n';
        return 1;
    }
    return 0;
}
