#include "win32libraries.h"

namespace tuvo::win32 {

HMODULE SystemLibrary(const wchar_t *name)
{
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

const TAccessibilityLibraries *AccessibilityLibraries()
{
    static const TAccessibilityLibraries libraries = [] {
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

} // namespace tuvo::win32
