// A DLL that one test COM server imports: it is looked for beside that server.
#include <windows.h>

extern "C" __declspec(dllexport) int ServerDependencyAnswer() { return 42; }
