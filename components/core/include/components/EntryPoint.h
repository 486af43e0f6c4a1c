// PROGRAM_ENTRY_POINT: the program's start-up function, reached from WinMain on Windows and
// from main elsewhere. After it returns, the application's forms are destroyed and the
// platform is shut down; its result is the process's exit code.
//
//     PROGRAM_ENTRY_POINT
//     {
//         ...
//         return 0;
//     }
#pragma once

namespace components {
int RunProgram(int (*program)(), int argc, char** argv);
}

#if defined(COMPONENTS_ENTRY_POINT_NAME)
// Tests call the start-up function themselves.
#define PROGRAM_ENTRY_POINT int COMPONENTS_ENTRY_POINT_NAME()
#elif defined(_WIN32)
struct HINSTANCE__;
#define PROGRAM_ENTRY_POINT                                                                        \
    static int ProgramMain();                                                                      \
    extern "C" int __stdcall WinMain(HINSTANCE__*, HINSTANCE__*, char*, int) {                     \
        return components::RunProgram(ProgramMain, 0, nullptr);                                    \
    }                                                                                              \
    static int ProgramMain()
#else
#define PROGRAM_ENTRY_POINT                                                                        \
    static int ProgramMain();                                                                      \
    int main(int argc, char** argv) {                                                              \
        return components::RunProgram(ProgramMain, argc, argv);                                    \
    }                                                                                              \
    static int ProgramMain()
#endif
