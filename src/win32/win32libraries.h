#pragma once

#include <windows.h>

#include <oleacc.h>

// Libraries the program needs only now and then, loaded the first time they are asked for rather
// than at start: assistive technology is seldom running, and a library the loader maps costs
// start-up time and memory in every run.

namespace tuvo::win32 {

// What answering assistive technology takes from oleacc and oleaut32. The objects handed out
// live in the calling thread's COM apartment, which AccessibilityLibraries() opens with ole32.
struct TAccessibilityLibraries
{
    decltype(&::CreateStdAccessibleObject) CreateStdAccessibleObject = nullptr;
    decltype(&::LresultFromObject) LresultFromObject = nullptr;
    decltype(&::SysAllocStringLen) SysAllocStringLen = nullptr;
};

// Loads the libraries, from the system's folder only, and opens the calling thread's COM
// apartment (single-threaded) on the first call; nullptr where a library or one of its
// functions is missing. Call it from the thread that runs the windows.
const TAccessibilityLibraries *AccessibilityLibraries();

// Closes the COM apartment AccessibilityLibraries() opened, if it did; from the same thread,
// before the program ends.
void EndAccessibility();

// A library of the system's folder, loaded once and kept; nullptr where it is missing. The
// current folder and PATH are never searched.
HMODULE SystemLibrary(const wchar_t *name);

// A function of a library SystemLibrary() loaded, as its declared type; nullptr where missing.
template<typename Function> Function LibraryFunction(HMODULE library, const char *name)
{
    if (library == nullptr)
        return nullptr;
    // Through void (*)(), the one function pointer type GCC lets any other be cast from.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

} // namespace tuvo::win32
