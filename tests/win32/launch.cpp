// Starts a program with a given show command, as Explorer or a shortcut set to "Maximized" or
// "Minimized" would, waits for it and returns its exit code. (wine start /min passes
// SW_SHOWMINIMIZED, not the SW_SHOWMINNOACTIVE a shortcut sends.) ARGUMENTS, if given, follow
// the quoted program name on its command line exactly as they stand, as a user types them:
// Wine would quote an argument with spaces, and some programs read theirs only unquoted.
//
//   launch SHOWCOMMAND PROGRAM [ARGUMENTS]
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: launch SHOWCOMMAND PROGRAM [ARGUMENTS]\n");
        return 2;
    }
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(_wtoi(argv[1]));
    PROCESS_INFORMATION process {};
    std::wstring commandLine = std::wstring(L"\"") + argv[2] + L"\"";
    if (argc == 4)
        commandLine += std::wstring(L" ") + argv[3];
    if (!CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "launch: cannot start %ls (%lu)\n", argv[2], GetLastError());
        return 2;
    }
    LocalFree(argv);
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 2;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
