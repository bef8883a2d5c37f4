// Prints what a shortcut (.lnk) holds, read through the shell's own IShellLink, as key=value
// lines: the installer test checks the Start menu entry with it.
//
//   shortcut PATH.lnk
#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

// Converts from the ANSI code page, the one narrow argv strings arrive in. A length of -1 makes
// both calls count the terminating null, so "a.lnk" yields a string of 6 characters whose last is
// L'\0'; a caller reading through c_str() stops before it.
std::wstring Wide(const char *text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return wide;
}

// Returns 0 after printing, 1 if the file cannot be loaded, 2 if the shell link object cannot be
// created. COM must be initialised on this thread first.
int Print(const char *path)
{
    IShellLinkA *link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void **>(&link))))
        return 2;
    IPersistFile *file = nullptr;
    int rc = 1;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        // Loading goes through the object's second interface; the getters on link then read what
        // it loaded.
        if (SUCCEEDED(file->Load(Wide(path).c_str(), STGM_READ))) {
            char text[MAX_PATH] = {};
            int index = -1;
            // The getters share one buffer, so a value has to be printed before the next call
            // overwrites it.
            link->GetPath(text, MAX_PATH, nullptr, 0);
            std::printf("target=%s\n", text);
            link->GetArguments(text, MAX_PATH);
            std::printf("arguments=%s\n", text);
            link->GetIconLocation(text, MAX_PATH, &index);
            std::printf("icon=%s\niconindex=%d\n", text, index);
            link->GetWorkingDirectory(text, MAX_PATH);
            std::printf("workdir=%s\n", text);
            rc = 0;
        }
        file->Release();
    }
    link->Release();
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shortcut PATH.lnk\n");
        return 2;
    }
    CoInitialize(nullptr);
    const int rc = Print(argv[1]);
    CoUninitialize();
    return rc;
}
