/*
 * Makes controls speak to assistive technology and show hover tips. When a window is asked for its
 * client object, DescribedObject wraps the system's standard accessible object in a
 * TDescribedAccessible, which answers the description itself and forwards the other accessibility
 * calls. Announce takes a separate path: it changes a window's text, marks the window as a live
 * region the first time and raises an event. Tooltips need neither: AddTip registers a control
 * with the window CreateTooltip made. The COM functions are looked up at run time, so
 * DescribedObject and MarkLiveRegion give up quietly when the lookup fails.
 */
#include "win32accessible.h"

#include "win32libraries.h"
#include "win32text.h"

#include <commctrl.h>
#include <oleacc.h>

#include <atomic>
#include <string>

namespace tuvo::win32 {

namespace {

// The system's own object for the control, with get_accDescription answered from the
// definition. IOleWindow lets clients map the object back to its window.
class TDescribedAccessible final : public IAccessible, public IOleWindow
{
public:
    // Takes over the caller's reference to standard without an AddRef; the destructor gives it
    // back.
    TDescribedAccessible(HWND hwnd, IAccessible *standard, std::wstring description)
        : hwnd_(hwnd)
        , standard_(standard)
        , description_(std::move(description))
    { }
    // A copy would release the same standard_ reference a second time.
    TDescribedAccessible(const TDescribedAccessible &) = delete;
    TDescribedAccessible &operator=(const TDescribedAccessible &) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // Both bases derive from IUnknown, so a plain cast to it would be ambiguous. COM also
        // requires the same IUnknown pointer on each request, and the IAccessible side serves for
        // it; IDispatch is a base of that interface.
        if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch))
            || IsEqualIID(riid, __uuidof(IAccessible))) {
            *object = static_cast<IAccessible *>(this);
        } else if (IsEqualIID(riid, __uuidof(IOleWindow))) {
            *object = static_cast<IOleWindow *>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer handed out carries a reference of its own, which the client must release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the object may be gone by the return. From 2 it
        // returns 1 and the object lives; from 1 it returns 0 after the delete.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *hwnd) override
    {
        if (hwnd == nullptr)
            return E_POINTER;
        *hwnd = hwnd_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL /*enter*/) override { return E_NOTIMPL; }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo **info) override
    {
        return standard_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT count, LCID lcid,
                                            DISPID *ids) override
    {
        // Ids come from the same object that Invoke hands them to, so the two agree.
        return standard_->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                     DISPPARAMS *params, VARIANT *result, EXCEPINFO *exception,
                                     UINT *argument) override
    {
        return standard_->Invoke(id, riid, lcid, flags, params, result, exception, argument);
    }

    // IAccessible: the description is ours, the rest the system's.
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        if (description == nullptr)
            return E_POINTER;
        // Only the control itself, an integer child id equal to CHILDID_SELF (0), gets our text. A
        // child id of 1, or a variant of another type, goes to the system's object.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
            return standard_->get_accDescription(child, description);
        *description = AccessibilityLibraries()->SysAllocStringLen(
            description_.data(), static_cast<UINT>(description_.size()));
        // The client owns the string and frees it. Null means the allocation failed: an empty
        // description would still give a valid, empty BSTR.
        return *description != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG *count) override
    {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **object) override
    {
        // An object returned here is the system's own, not wrapped, so its description does not
        // come from this class.
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override
    {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, LONG *topic) override
    {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override
    {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override
    {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG *left, LONG *top, LONG *width, LONG *height,
                                          VARIANT child) override
    {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT *end) override
    {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT *child) override
    {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that the object can live only on the heap and end only through Release.
    ~TDescribedAccessible() { standard_->Release(); }

    HWND hwnd_;
    // One owned reference, not null: DescribedObject builds the wrapper only after the system's
    // object was created.
    IAccessible *standard_;
    std::wstring description_;
    // Starts at 1 for the creator, which must release it. Atomic, so that calls from different
    // threads lose no count.
    std::atomic<ULONG> references_ {1};
};

std::wstring Wide(std::string_view text)
{
    // The first call only measures. As the size is passed explicitly, the result counts no
    // terminator: "= >" gives 3. Empty text or a failed conversion gives 0, and so an empty
    // string.
    const int length
        = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// Dynamic annotation's services, and UI Automation's live setting, which oleacc.h leaves to
// libraries the program does not link.
constexpr CLSID kAccPropServices
    = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIAccPropServices
    = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kLiveSetting
    = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

// Reports no failure to the caller: without the annotation, Announce still raises its event.
void MarkLiveRegion(HWND control)
{
    if (AccessibilityLibraries() == nullptr) // also opens the COM apartment
        return;
    const auto create = LibraryFunction<decltype(&::CoCreateInstance)>(SystemLibrary(L"ole32.dll"),
                                                                       "CoCreateInstance");
    IAccPropServices *services = nullptr;
    if (create == nullptr
        || FAILED(create(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIAccPropServices,
                         reinterpret_cast<void **>(&services)))
        || services == nullptr)
        return;
    VARIANT polite {};
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    // The result is ignored for the same reason. The variant holds a plain integer, so there is
    // nothing to clear afterwards.
    services->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSetting,
                          polite);
    services->Release();
}

} // namespace

// TWinControl converts its description once, in its constructor, and keeps the wide text for later
// requests.
std::wstring DescriptionText(std::string_view description)
{
    return Wide(description);
}

std::optional<LRESULT> DescribedObject(HWND control, WPARAM wParam, LPARAM lParam,
                                       const std::wstring &description)
{
    // Compares the low 32 bits only. OBJID_CLIENT is -4, and in a 64-bit lParam it may arrive as
    // 0x00000000FFFFFFFC or 0xFFFFFFFFFFFFFFFC; the cast turns both into -4.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT)
        return std::nullopt;
    // Loaded here, when assistive technology first asks, not with the program.
    const TAccessibilityLibraries *libraries = AccessibilityLibraries();
    IAccessible *standard = nullptr;
    if (libraries == nullptr
        || FAILED(libraries->CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                       reinterpret_cast<void **>(&standard))))
        return std::nullopt;
    // The reference to standard passes to the wrapper here, so this function must not release it.
    auto *object = new TDescribedAccessible(control, standard, description);
    // LresultFromObject holds its own reference until the client takes the object.
    const LRESULT result = libraries->LresultFromObject(__uuidof(IAccessible), wParam,
                                                        static_cast<IAccessible *>(object));
    // Drops the creator's reference: the count went from 1 to 2 in LresultFromObject and returns
    // to 1. Had that call failed and taken none, the count falls to 0 and the wrapper goes,
    // releasing the system's object with it.
    object->Release();
    return result;
}

void AddTip(HWND tooltip, HWND control, std::string_view description)
{
    // The control copies the text.
    std::string text(description);
    TTTOOLINFOA tool {};
    tool.cbSize = sizeof tool;
    // The first flag says that uId is a window handle, so the whole control is the tool and no
    // rectangle is needed. The second lets the tooltip watch the control's mouse messages by
    // subclassing it, which TWinControl::Unsubclass has to allow for.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // The field wants a terminated, writable string, which a string_view does not promise; the
    // local copy outlives the SendMessageA call.
    tool.lpszText = text.data();
    SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// The form is the owner, so the system destroys the tooltip with it. Tips show even while the form
// is inactive, and an ampersand in a description is shown as written. Returns null if creation
// fails.
HWND CreateTooltip(HWND form)
{
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
}

void Announce(HWND liveRegion, std::string_view text, bool &marked)
{
    // The text goes in before the event, so that a screen reader answering the event reads the new
    // words.
    SetWindowTextW(liveRegion, WideOf(text).c_str());
    if (!marked) {
        // Set before the attempt and whatever its outcome, so a failed marking is not tried again.
        // The caller keeps the flag and needs one for each live region.
        marked = true;
        MarkLiveRegion(liveRegion);
    }
    // Raised on each call, even when the text is the same as before, and after the marking, so
    // that the first event already finds the region marked.
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, liveRegion, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace tuvo::win32
