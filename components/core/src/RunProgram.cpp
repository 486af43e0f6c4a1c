// RunProgram: what the native entry point does around the program's start-up function.
#include "components/EntryPoint.h"

#include "components/TApplication.h"
#include "components/backend/Backend.h"

namespace components {

int RunProgram(int (*program)(), int argc, char** argv) {
    backend::SetProgramName(argc > 0 && argv != nullptr ? argv[0] : nullptr);
    const int exitCode = program();
    // The forms' windows must go while the toolkit is still there.
    Application->DestroyComponents();
    backend::ShutdownPlatform();
    return exitCode;
}

} // namespace components
