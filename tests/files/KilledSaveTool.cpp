// files_killed_save AT NAME [LOG]: saves the number table to NAME through FileSaver, as the
// program does, and is killed (TerminateProcess) as it makes call AT of the file layer's seam,
// so that a test can see what a save that ends anywhere leaves. AT 0: not killed. LOG, if given,
// gets the names of the calls that the save made, one a line. Exit code 0 when the save
// succeeded; otherwise the reason on stderr and exit code 1; killed, KilledExitCode
// (SystemCallFaults.h).
#include "SystemCallFaults.h"
#include "TableText.h"
#include "files/FileSaver.h"

#include <cwchar>
#include <fstream>
#include <iostream>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: files_killed_save AT NAME [LOG]\n";
        return 2;
    }
    const files::test::SystemCallFaults faults(
        {.at = static_cast<std::size_t>(std::wcstoul(argv[1], nullptr, 10)), .kill = true});
    const std::string_view table = filedemo::test::TableBytes;
    files::FileSaver file;
    const bool saved =
        file.open(argv[2]) && file.writeAll(table.data(), table.size()) && file.commit();
    if (argc == 4) {
        std::ofstream log(argv[3]);
        for (const std::string& call : faults.Log()) {
            log << call << '\n';
        }
    }
    if (!saved) {
        std::cerr << "files_killed_save: " << file.error().message() << '\n';
        return 1;
    }
    return 0;
}
