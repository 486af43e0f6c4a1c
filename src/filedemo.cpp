// filedemo: starts the program, runs its main form until it is closed, and shows any
// exception that escapes start-up.
#include "Unit1.h"
#include "components/EntryPoint.h"
#include "components/Exception.h"
#include "components/TApplication.h"

PROGRAM_ENTRY_POINT {
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(&Form1);
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
    } catch (...) {
        try {
            throw Exception("");
        } catch (Exception& exception) {
            Application->ShowException(&exception);
        }
    }
    return 0;
}
