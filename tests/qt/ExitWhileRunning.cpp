// A program that ends with exit() while the toolkit runs, as a library may when it gives up:
// it ends with the code it gave, and says nothing of a display that it still has.
#include "components/backend/Backend.h"

#include <cstdlib>

int main(int /*argc*/, char** argv) {
    components::backend::SetProgramName(argv[0]);
    components::backend::InitializePlatform();
    std::exit(3); // NOLINT(concurrency-mt-unsafe): one thread
}
