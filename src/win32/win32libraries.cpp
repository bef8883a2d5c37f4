/*
 * Loads the system libraries behind accessibility on first use and keeps the functions found in a
 * static table that later calls share, an incomplete one included. The first call also tries to
 * open COM and notes success in a flag. EndAccessibility() acts on that flag, and nothing here
 * opens COM again afterwards.
 */
#include "win32libraries.h"

#include <objbase.h>

namespace tuvo::win32 {

HMODULE SystemLibrary(const wchar_t *name)
{
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

namespace {

bool comOpened = false;

} // namespace

const TAccessibilityLibraries *AccessibilityLibraries()
{
    static const TAccessibilityLibraries libraries = [] {
        const HMODULE ole32 = SystemLibrary(L"ole32.dll");
        const auto initialize
            = LibraryFunction<decltype(&::CoInitializeEx)>(ole32, "CoInitializeEx");
        // S_FALSE, meaning COM was already open on this thread in the same mode, counts as success
        // too, since it also needs its own CoUninitialize.
        comOpened
            = initialize != nullptr && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
        const HMODULE oleacc = SystemLibrary(L"oleacc.dll");
        const HMODULE oleaut32 = SystemLibrary(L"oleaut32.dll");
        TAccessibilityLibraries found;
        found.CreateStdAccessibleObject
            = LibraryFunction<decltype(found.CreateStdAccessibleObject)>(
                oleacc, "CreateStdAccessibleObject");
        found.LresultFromObject
            = LibraryFunction<decltype(found.LresultFromObject)>(oleacc, "LresultFromObject");
        found.SysAllocStringLen
            = LibraryFunction<decltype(found.SysAllocStringLen)>(oleaut32, "SysAllocStringLen");
        return found;
    }();
    const bool complete = libraries.CreateStdAccessibleObject != nullptr
        && libraries.LresultFromObject != nullptr && libraries.SysAllocStringLen != nullptr;
    return complete ? &libraries : nullptr;
}

void EndAccessibility()
{
    if (!comOpened)
        return;
    // Cleared first, so a second call closes nothing.
    comOpened = false;
    if (const auto uninitialize = LibraryFunction<decltype(&::CoUninitialize)>(
            SystemLibrary(L"ole32.dll"), "CoUninitialize"))
        uninitialize();
}

} // namespace tuvo::win32
