// Starts a program with a given show command, as Explorer or a shortcut set to "Maximized" or
// "Minimized" would, waits for it and returns its exit code. (wine start /min passes
// SW_SHOWMINIMIZED, not the SW_SHOWMINNOACTIVE a shortcut sends.)
//
//   launch SHOWCOMMAND PROGRAM
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: launch SHOWCOMMAND PROGRAM\n");
        return 2;
    }
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(std::atoi(argv[1]));
    PROCESS_INFORMATION process {};
    std::string commandLine = std::string("\"") + argv[2] + "\"";
    if (!CreateProcessA(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "launch: cannot start %s (%lu)\n", argv[2], GetLastError());
        return 2;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 2;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
