// files_save NAME TEXT: gives the file NAME the contents TEXT through OsFile, as a save does,
// so that a test can watch the system calls of a whole save from outside. Exit code 0 when
// the save succeeded; otherwise the reason on stderr and exit code 1.
#include "files/OsFile.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: files_save NAME TEXT\n";
        return 2;
    }
    files::OsFile file;
    if (file.openForWriting(argv[1]) && file.writeAll(argv[2], std::strlen(argv[2])) &&
        file.commit()) {
        return 0;
    }
    std::cerr << "files_save: " << file.error().message() << '\n';
    return 1;
}
