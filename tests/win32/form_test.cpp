// The form as the Win32 layer realises it, asked in the program's own process: the z-order that
// names the edits, what MSAA tells a screen reader about each control, the stops of the focus,
// what a multi-line paste leaves, the error box, and the scaling and fitting at the screen's
// pixels per inch and on WM_DPICHANGED. Run once per pixel density (the prefix's LogPixels) and
// once in a wider substitute face, with the program's own per-monitor aware manifest. Asked from
// another process, Wine's oleacc gives no objects.
#include "win32form.h"

#include "controlid.h"
#include "errorboxtext.h"
#include "pasted_texts.h"
#include "table_rows.h"
#include "text_height.h"
#include "untMain.h"
#include "win32errorbox.h"
#include "win32text.h"

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tuvo::FormDefinition;
using tuvo::TControlClass;
using tuvo::TControlDef;
using tuvo::win32::TWinForm;

// The definition, or with TUVO_TEST_FACE a copy of it in that face.
const tuvo::TFormDef &TestForm()
{
    static const tuvo::TFormDef form = [] {
        tuvo::TFormDef def = FormDefinition();
        if (const char *face = std::getenv("TUVO_TEST_FACE"))
            def.Font.Name = face;
        return def;
    }();
    return form;
}

bool UnderWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// As the form reads it: UTF-8.
std::string Text(HWND hwnd)
{
    wchar_t text[256] = {};
    return tuvo::win32::FieldTextOf(
        std::wstring_view(text, static_cast<std::size_t>(GetWindowTextW(hwnd, text, 256))));
}

std::string Narrow(BSTR text)
{
    if (text == nullptr)
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(narrow.size() - 1);
    SysFreeString(text);
    return narrow;
}

// One form for the whole run, in the thread's apartment as the application object makes it:
// without a window manager Wine takes seconds to hide a window. Each test starts from the
// definition's texts with the focus on the first control. Its error box is the application
// object's: a modal message box owned by the form.
class TheForm : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        form = std::make_unique<TWinForm>(TestForm(), nullptr, nullptr, nullptr,
                                          TWinForm::TCallbacks {
                                              .ShowError =
                                                  [](const std::string &text) {
                                                      errors.push_back(text);
                                                      // A second box is the fault a test looks for:
                                                      // counted, not shown.
                                                      if (errors.size() == 1)
                                                          tuvo::win32::ShowErrorBox(
                                                              form->Handle(), "Tuvocalc", text);
                                                  },
                                              .Minimize = {},
                                              .Closed = {},
                                          });
        form->Show(SW_SHOWNORMAL);
    }
    void TearDown() override
    {
        form.reset();
        CoUninitialize();
    }

    inline static std::unique_ptr<TWinForm> form;
    inline static std::vector<std::string> errors;
};
const testing::Environment *const kTheForm = testing::AddGlobalTestEnvironment(new TheForm);

class Form : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(form_);
        errors_.clear();
        for (const TControlDef &def : FormDefinition().Controls) {
            if (def.Class == TControlClass::TEdit)
                SetWindowTextA(Control(def.Name), std::string(def.Text).c_str());
        }
        SendMessageA(form_->Handle(), WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(GetNextDlgTabItem(form_->Handle(), nullptr, FALSE)),
                     TRUE);
        Pump();
    }

    HWND Control(std::string_view name) const
    {
        const auto controls = FormDefinition().Controls;
        for (std::size_t row = 0; row < controls.size(); ++row) {
            if (controls[row].Name == name)
                return GetDlgItem(form_->Handle(), tuvo::win32::ControlId(row));
        }
        return nullptr;
    }

    std::string NameOf(HWND hwnd) const
    {
        if (hwnd == nullptr)
            return "none";
        for (const TControlDef &def : FormDefinition().Controls) {
            if (Control(def.Name) == hwnd)
                return std::string(def.Name);
        }
        return "another window";
    }

    // The program's own message loop, until nothing is left to do.
    void Pump() const
    {
        MSG msg {};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (IsDialogMessageW(form_->Handle(), &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    void PressKey(WORD vk, bool shift = false) const
    {
        BYTE state[256] = {};
        if (shift)
            state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
        const LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16);
        PostMessageA(GetFocus(), WM_KEYDOWN, vk, lParam);
        Pump();
        BYTE none[256] = {};
        SetKeyboardState(none);
    }

    std::unique_ptr<TWinForm> &form_ = TheForm::form;
    std::vector<std::string> &errors_ = TheForm::errors;
};

// --- names: the z-order -----------------------------------------------------------------------

TEST_F(Form, EachLabelStandsJustBeforeTheEditItNamesAndTheAddressNamesNothing)
{
    const std::map<std::string, std::string> labelOf
        = {{"edtA1", "Label1"}, {"edtA2", "Label2"}, {"edtTUVO", "Label3"}};
    for (const auto &[edit, label] : labelOf) {
        EXPECT_EQ(NameOf(GetWindow(Control(edit), GW_HWNDPREV)), label) << edit;
    }
    // The grey address is the last control: what follows it is only the label of no size that
    // tells results, which takes no name from it.
    const HWND next = GetWindow(Control("Label4"), GW_HWNDNEXT);
    EXPECT_EQ(NameOf(next), "another window");
    char windowClass[16] = {};
    GetClassNameA(next, windowClass, sizeof windowClass);
    EXPECT_STREQ(windowClass, "Static");
    EXPECT_EQ(GetWindow(next, GW_HWNDNEXT), nullptr);
}

// --- what MSAA reports ------------------------------------------------------------------------

struct MsaaRow
{
    const char *name; // the control
    const char *accName; // as Windows computes it
    long role; // as Windows reports it
    const char *description;
    const char *wineName; // Wine 8's oleacc: no names from labels, one generic role
    long wineRole;
};

const MsaaRow kMsaaRows[] = {
    {"edtA1", "A1", ROLE_SYSTEM_TEXT, "", "A1", ROLE_SYSTEM_TEXT},
    {"edtA2", "A2", ROLE_SYSTEM_TEXT, "", "A2", ROLE_SYSTEM_TEXT},
    {"edtTUVO", "TUVO", ROLE_SYSTEM_TEXT, "", "TUVO", ROLE_SYSTEM_TEXT},
    {"chkbxHex", "HEX", ROLE_SYSTEM_CHECKBUTTON,
     "Switches A1 and A2 between decimal and hexadecimal", "HEX", ROLE_SYSTEM_CLIENT},
    {"btnCalcTUVO", "= >", ROLE_SYSTEM_PUSHBUTTON, "Calculates the TUVO value from A1 and A2",
     "= >", ROLE_SYSTEM_CLIENT},
    {"btnCalcBytes", "< =", ROLE_SYSTEM_PUSHBUTTON, "Calculates A1 and A2 from the TUVO value",
     "< =", ROLE_SYSTEM_CLIENT},
    {"Label1", "A1", ROLE_SYSTEM_STATICTEXT, "", "A1", ROLE_SYSTEM_CLIENT},
    {"Label2", "A2", ROLE_SYSTEM_STATICTEXT, "", "A2", ROLE_SYSTEM_CLIENT},
    {"Label3", "TUVO", ROLE_SYSTEM_STATICTEXT, "", "TUVO", ROLE_SYSTEM_CLIENT},
    {"Label4", "tuvocalc.example", ROLE_SYSTEM_STATICTEXT, "", "tuvocalc.example",
     ROLE_SYSTEM_CLIENT},
};

class Msaa : public Form, public testing::WithParamInterface<MsaaRow>
{ };

TEST_P(Msaa, NameRoleAndDescription)
{
    const MsaaRow &row = GetParam();
    IAccessible *object = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(
        Control(row.name), OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void **>(&object));
    ASSERT_TRUE(SUCCEEDED(found)) << std::hex << found;
    ASSERT_NE(object, nullptr);
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    object->get_accName(self, &text);
    const std::string name = Narrow(text);
    text = nullptr;
    object->get_accDescription(self, &text);
    const std::string description = Narrow(text);
    VARIANT role {};
    object->get_accRole(self, &role);
    VARIANT state {};
    object->get_accState(self, &state);
    HWND window = nullptr;
    WindowFromAccessibleObject(object, &window);
    object->Release();

    const bool wine = UnderWine();
    EXPECT_EQ(name, wine ? row.wineName : row.accName);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, wine ? row.wineRole : row.role);
    EXPECT_EQ(description, row.description);
    EXPECT_EQ(window, Control(row.name)) << "the object leads back to its window";
    if (!wine && row.role == ROLE_SYSTEM_STATICTEXT) {
        EXPECT_EQ(state.lVal & STATE_SYSTEM_FOCUSABLE, 0) << "a label takes no focus";
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, Msaa, testing::ValuesIn(kMsaaRows), RowName<MsaaRow>);

BOOL CALLBACK FindTooltip(HWND hwnd, LPARAM param)
{
    auto &found = *reinterpret_cast<std::pair<HWND, HWND> *>(param);
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (std::string(name) == TOOLTIPS_CLASSA && GetWindow(hwnd, GW_OWNER) == found.first) {
        found.second = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The same words on hovering, as the Qt program shows them. The tooltip control is made when the
// mouse first comes over the form, which the system tells the control under it, and the
// control its parent.
TEST_P(Msaa, DescriptionIsTheTooltip)
{
    const MsaaRow &row = GetParam();
    SendMessageA(Control(row.name), WM_SETCURSOR, reinterpret_cast<WPARAM>(Control(row.name)),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    std::pair<HWND, HWND> found {form_->Handle(), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&found));
    ASSERT_NE(found.second, nullptr) << "no tooltip control";
    char text[256] = {};
    TTTOOLINFOA tool {};
    tool.cbSize = sizeof tool;
    tool.hwnd = form_->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Control(row.name));
    tool.lpszText = text;
    const bool exists
        = SendMessageA(found.second, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
    EXPECT_EQ(exists, !std::string_view(row.description).empty());
    EXPECT_EQ(std::string(text), row.description);
}

// --- focus stops ------------------------------------------------------------------------------

TEST_F(Form, TabVisitsTheSixControlsOfTheTabOrderAndWraps)
{
    ASSERT_EQ(NameOf(GetFocus()), "edtA1");
    std::vector<std::string> visited;
    for (int i = 0; i < 6; ++i) {
        PressKey(VK_TAB);
        visited.push_back(NameOf(GetFocus()));
    }
    EXPECT_EQ(visited,
              (std::vector<std::string> {"edtA2", "chkbxHex", "btnCalcTUVO", "btnCalcBytes",
                                         "edtTUVO", "edtA1"}));
    PressKey(VK_TAB, true);
    EXPECT_EQ(NameOf(GetFocus()), "edtTUVO");
}

struct ArrowRow
{
    const char *name;
    const char *from;
    WORD key;
    const char *to;
};

// The labels stand between the controls in z-order; the arrow keys pass them by.
const ArrowRow kArrowRows[] = {
    {"RightFromBtnCalcBytesPassesLabel3", "btnCalcBytes", VK_RIGHT, "edtTUVO"},
    {"DownFromBtnCalcBytesPassesLabel3", "btnCalcBytes", VK_DOWN, "edtTUVO"},
    {"LeftFromChkbxHex", "chkbxHex", VK_LEFT, "edtA2"},
    {"UpFromChkbxHex", "chkbxHex", VK_UP, "edtA2"},
    {"RightFromChkbxHex", "chkbxHex", VK_RIGHT, "btnCalcTUVO"},
    {"DownFromBtnCalcTUVO", "btnCalcTUVO", VK_DOWN, "btnCalcBytes"},
    {"LeftFromBtnCalcTUVO", "btnCalcTUVO", VK_LEFT, "chkbxHex"},
};

class Arrows : public Form, public testing::WithParamInterface<ArrowRow>
{ };

TEST_P(Arrows, MoveThroughTheTabOrder)
{
    const ArrowRow &row = GetParam();
    SendMessageA(form_->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(row.from)), TRUE);
    ASSERT_EQ(NameOf(GetFocus()), row.from);
    PressKey(row.key);
    EXPECT_EQ(NameOf(GetFocus()), row.to);
}

INSTANTIATE_TEST_SUITE_P(Keys, Arrows, testing::ValuesIn(kArrowRows), RowName<ArrowRow>);

// --- paste ------------------------------------------------------------------------------------

struct PasteRow
{
    const char *name;
    const char *field;
    const char *clipboard;
    const char *after;
};

// The whole text selected, as on entering the field by keyboard.
const PasteRow kPasteRows[] = {
    {"CrLf", "edtTUVO", "601\r\n999", "601"},
    {"Lf", "edtTUVO", "12\n34", "12"},
    {"TrailingLineBreak", "edtTUVO", "2295\r\n", "2295"},
    {"FirstLineCutToTheLimit", "edtA1", "2491\r\n7", "249"},
    {"EmptyFirstLine", "edtA2", "\r\n55", ""},
};

class Paste : public Form, public testing::WithParamInterface<PasteRow>
{ };

TEST_P(Paste, TakesTheFirstLineOnly)
{
    const PasteRow &row = GetParam();
    const std::string text = row.clipboard;
    ASSERT_TRUE(OpenClipboard(form_->Handle()));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    ASSERT_NE(data, nullptr);
    memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
    GlobalUnlock(data);
    ASSERT_NE(SetClipboardData(CF_TEXT, data), nullptr);
    CloseClipboard();

    HWND field = Control(row.field);
    SendMessageA(form_->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    SendMessageA(field, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(field), row.after);
}

INSTANTIATE_TEST_SUITE_P(Texts, Paste, testing::ValuesIn(kPasteRows), RowName<PasteRow>);

// --- the error box ----------------------------------------------------------------------------

// What a timer saw and did inside the box's own message loop.
struct BoxVisit
{
    HWND form = nullptr;
    HWND button = nullptr;
    HWND box = nullptr;
    bool formEnabled = true;
    std::string text;
    HRESULT defaultAction = E_FAIL;
};
BoxVisit *visit = nullptr;

BOOL CALLBACK FindBox(HWND hwnd, LPARAM /*param*/)
{
    char name[32] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (std::string(name) == "#32770" && GetWindow(hwnd, GW_OWNER) == visit->form
        && IsWindowVisible(hwnd)) {
        visit->box = hwnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK CloseBox(HWND /*hwnd*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/)
{
    KillTimer(nullptr, id);
    PostMessageA(visit->box, WM_COMMAND, IDOK, 0);
}

// Inside the box: look, then do what a screen reader's user and an impatient one would.
void CALLBACK InsideBox(HWND /*hwnd*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/)
{
    EnumThreadWindows(GetCurrentThreadId(), FindBox, 0);
    if (visit->box == nullptr)
        return; // not yet
    KillTimer(nullptr, id);
    visit->formEnabled = IsWindowEnabled(visit->form) != FALSE;
    HWND label = GetDlgItem(visit->box, 0xFFFF); // the box's text
    visit->text = label != nullptr ? Text(label) : "";

    IAccessible *object = nullptr;
    if (SUCCEEDED(AccessibleObjectFromWindow(visit->button, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void **>(&object)))) {
        VARIANT self {};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        visit->defaultAction = object->accDoDefaultAction(self);
        object->Release();
    }
    // What a button's default action is on Windows, and what a click queued before the box
    // appeared becomes.
    SendMessageA(visit->button, BM_CLICK, 0, 0);
    PostMessageA(visit->button, BM_CLICK, 0, 0);
    // A timer comes only once the queue is empty: the posted click has been delivered by then.
    SetTimer(nullptr, 0, 10, CloseBox);
}

// --- results told to screen readers ---------------------------------------------------------

// Every live region change the program raises, with the name its object then has, heard in the
// program's own process as a screen reader's hook hears it.
std::vector<std::string> *liveChanges = nullptr;

void CALLBACK OnLiveRegion(HWINEVENTHOOK /*hook*/, DWORD /*event*/, HWND hwnd, LONG object,
                           LONG child, DWORD /*thread*/, DWORD /*time*/)
{
    if (liveChanges == nullptr)
        return;
    IAccessible *accessible = nullptr;
    VARIANT self {};
    if (FAILED(AccessibleObjectFromEvent(hwnd, object, child, &accessible, &self))) {
        liveChanges->push_back("no object");
        return;
    }
    BSTR name = nullptr;
    accessible->get_accName(self, &name);
    liveChanges->push_back(Narrow(name));
    accessible->Release();
}

TEST_F(Form, EachCalculationTellsItsResultsOnceAndTypingNothing)
{
    std::vector<std::string> heard;
    liveChanges = &heard;
    const HWINEVENTHOOK hook
        = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                          OnLiveRegion, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const auto take = [&] {
        Pump();
        return std::exchange(heard, {});
    };

    SetWindowTextA(Control("edtA1"), "249");
    SetWindowTextA(Control("edtA2"), "97");
    SetFocus(Control("edtA2"));
    PressKey('9');
    EXPECT_EQ(take(), std::vector<std::string> {}) << "typing";
    SetWindowTextA(Control("edtA2"), "97");
    PressKey(VK_RETURN);
    EXPECT_EQ(take(), std::vector<std::string> {"TUVO 601"});
    EXPECT_EQ(GetFocus(), Control("edtA2"));
    SendMessageA(Control("btnCalcBytes"), BM_CLICK, 0, 0);
    EXPECT_EQ(take(), std::vector<std::string> {"A1 249, A2 97"});

    UnhookWinEvent(hook);
    liveChanges = nullptr;
}

TEST_F(Form, ErrorBoxDisablesTheWindowAndNothingOpensASecondOne)
{
    SetWindowTextA(Control("edtA2"), "abc");
    BoxVisit seen;
    seen.form = form_->Handle();
    seen.button = Control("btnCalcTUVO");
    visit = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, InsideBox);
    SendMessageA(seen.button, BM_CLICK, 0, 0);
    KillTimer(nullptr, timer);
    Pump();
    visit = nullptr;

    ASSERT_NE(seen.box, nullptr) << "no box";
    EXPECT_FALSE(seen.formEnabled) << "the window is disabled while the box is open";
    EXPECT_EQ(seen.text, tuvo::IsolatedQuote("'abc' is not a valid integer value."));
    EXPECT_EQ(errors_, (std::vector<std::string> {"'abc' is not a valid integer value."}));
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
    EXPECT_FALSE(IsWindow(seen.box));
    EXPECT_EQ(Text(Control("edtTUVO")), "601") << "no field changed";
    // Windows' buttons have a default action (a click); Wine's generic object has none.
    if (!UnderWine()) {
        EXPECT_EQ(seen.defaultAction, S_OK);
    }
}

// --- texts from anywhere ----------------------------------------------------------------------

// Inside the box: its text, then OK.
void CALLBACK ReadBox(HWND /*hwnd*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/)
{
    EnumThreadWindows(GetCurrentThreadId(), FindBox, 0);
    if (visit->box == nullptr)
        return; // not yet
    KillTimer(nullptr, id);
    HWND label = GetDlgItem(visit->box, 0xFFFF);
    visit->text = label != nullptr ? Text(label) : "";
    PostMessageA(visit->box, WM_COMMAND, IDOK, 0);
}

class Pasted : public Form, public testing::WithParamInterface<tuvo::test::TPastedText>
{ };

// The table the Qt layer runs too: the same field text, box text and value for each.
TEST_P(Pasted, GivesTheFieldAndTheBoxTheQtLayerGives)
{
    const tuvo::test::TPastedText &row = GetParam();
    SetWindowTextA(Control("edtA1"), "248");
    HWND a2 = Control("edtA2");
    SendMessageA(form_->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(a2), TRUE);
    ASSERT_TRUE(OpenClipboard(form_->Handle()));
    EmptyClipboard();
    const std::size_t bytes = (row.pasted.size() + 1) * sizeof(char16_t);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    ASSERT_NE(data, nullptr);
    memcpy(GlobalLock(data), row.pasted.data(), row.pasted.size() * sizeof(char16_t));
    GlobalUnlock(data);
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, data), nullptr);
    CloseClipboard();
    SendMessageW(a2, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(a2), row.field);

    BoxVisit seen;
    seen.form = form_->Handle();
    visit = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, ReadBox);
    SendMessageA(Control("btnCalcTUVO"), BM_CLICK, 0, 0);
    KillTimer(nullptr, timer);
    Pump();
    visit = nullptr;
    if (row.box.empty()) {
        EXPECT_EQ(seen.box, nullptr) << "a box with " << seen.text;
        EXPECT_TRUE(errors_.empty());
    } else {
        EXPECT_EQ(seen.text, tuvo::IsolatedQuote(row.box));
        EXPECT_EQ(errors_, (std::vector<std::string> {std::string(row.box)}));
    }
    EXPECT_EQ(Text(Control("edtTUVO")), row.value);
    EXPECT_EQ(Text(a2), row.field);
}

INSTANTIATE_TEST_SUITE_P(Texts, Pasted, testing::ValuesIn(tuvo::test::kPastedTexts),
                         RowName<tuvo::test::TPastedText>);

// Typing meets the limit in characters: a surrogate pair counts once, and its second half is
// never refused once the first was taken.
TEST_F(Form, TypingCountsCharactersNotUtf16Units)
{
    HWND a2 = Control("edtA2");
    SetWindowTextA(a2, "");
    SendMessageA(form_->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(a2), TRUE);
    const std::u16string typed = u"\U0001F600\U0001F600e\u0301\U0001F600";
    for (const char16_t unit : typed)
        SendMessageW(a2, WM_CHAR, unit, 1);
    EXPECT_EQ(Text(a2), "\U0001F600\U0001F600e");
    SendMessageW(a2, WM_CHAR, VK_BACK, 1);
    SendMessageW(a2, WM_CHAR, 0xFF11, 1); // FULLWIDTH DIGIT ONE, as a CJK input method types it
    EXPECT_EQ(Text(a2), "\U0001F600\U0001F600\uFF11");
}

// --- scaling ----------------------------------------------------------------------------------

// The form's font height -11 scaled by pixels per inch over 96, rounded as MulDiv rounds.
const std::map<int, int> kFontHeightAt = {{96, -11}, {120, -14}, {144, -17}, {192, -22}};

class Scaling : public Form
{
protected:
    // The rule scales every stored position and size by this over 13: nothing at 96, otherwise
    // by the text height at that DPI.
    static int FactorAt(int dpi)
    {
        return dpi == 96 ? 13
                         : tuvo::test::FormTextHeight(kFontHeightAt.at(dpi), TestForm().Font.Name);
    }

    static SIZE ClientAt(int dpi)
    {
        const int factor = FactorAt(dpi);
        return {MulDiv(217, factor, 13), MulDiv(73, factor, 13)};
    }

    // The font by the rule at that DPI; each control at its scaled stored place or pushed right
    // or down from it, at its scaled stored size or grown, labels as high as their text; no two
    // controls overlapping, and every text whole. The window's frame follows the DPI the system
    // gives the window, which a WM_DPICHANGED sent by a test does not change: the client area is
    // checked at that DPI only.
    void ExpectLayoutAt(int dpi, bool client = true) const
    {
        ASSERT_TRUE(kFontHeightAt.contains(dpi)) << dpi;
        const int fontHeight = kFontHeightAt.at(dpi);
        const int textHeight = tuvo::test::FormTextHeight(fontHeight, TestForm().Font.Name);
        const int factor = FactorAt(dpi);
        const auto scaled = [factor](int value) { return MulDiv(value, factor, 13); };

        RECT area {};
        GetClientRect(form_->Handle(), &area);
        if (client) {
            EXPECT_GE(area.right, ClientAt(dpi).cx) << dpi;
            EXPECT_GE(area.bottom, ClientAt(dpi).cy) << dpi;
        }
        std::vector<std::pair<std::string_view, RECT>> placed;
        for (const TControlDef &def : FormDefinition().Controls) {
            if (def.Class == TControlClass::TXPManifest)
                continue;
            HWND control = Control(def.Name);
            LOGFONTA font {};
            GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)),
                       sizeof font, &font);
            EXPECT_EQ(font.lfHeight, fontHeight) << def.Name << " at " << dpi;
            const RECT rect = PlaceOf(control);
            EXPECT_GE(rect.left, scaled(def.Left)) << def.Name << " at " << dpi;
            EXPECT_GE(rect.top, scaled(def.Top)) << def.Name << " at " << dpi;
            if (def.AutoSize) {
                EXPECT_EQ(rect.bottom - rect.top, textHeight) << def.Name << " at " << dpi;
            } else {
                EXPECT_GE(rect.right - rect.left, scaled(def.Width)) << def.Name << " at " << dpi;
                EXPECT_GE(rect.bottom - rect.top, scaled(def.Height)) << def.Name << " at " << dpi;
            }
            if (client) {
                EXPECT_LE(rect.right, area.right) << def.Name << " at " << dpi;
                EXPECT_LE(rect.bottom, area.bottom) << def.Name << " at " << dpi;
            }
            for (const auto &[other, otherRect] : placed) {
                RECT common {};
                EXPECT_FALSE(IntersectRect(&common, &rect, &otherRect))
                    << def.Name << " overlaps " << other << " at " << dpi;
            }
            placed.emplace_back(def.Name, rect);
            for (const std::string &text : ShownTexts(def))
                EXPECT_EQ(Clipping(control, def, text), "") << def.Name << " at " << dpi;
        }
    }

    RECT PlaceOf(HWND control) const
    {
        RECT rect {};
        GetWindowRect(control, &rect);
        MapWindowPoints(HWND_DESKTOP, form_->Handle(), reinterpret_cast<POINT *>(&rect), 2);
        return rect;
    }

    // The caption, or what a user types into the field: every digit its limit's worth, "$" and
    // every hexadecimal digit, and the widest numbers of both modes.
    static std::vector<std::string> ShownTexts(const TControlDef &def)
    {
        if (def.Class != TControlClass::TEdit)
            return {std::string(def.Text)};
        const auto limit = static_cast<std::size_t>(def.MaxLength);
        std::vector<std::string> texts;
        for (const char digit : std::string_view("0123456789ABCDEF")) {
            if (digit <= '9')
                texts.emplace_back(limit, digit);
            texts.push_back("$" + std::string(limit - 1, digit));
        }
        if (def.Name == "edtTUVO") {
            texts.emplace_back("8888");
        } else {
            texts.insert(texts.end(), {"888", "$FF", "FF"});
        }
        return texts;
    }

    // Measured by the test as DrawText lays the text out on one line, on the screen's device
    // context in the control's font: not the way the form measures.
    static SIZE Extent(HWND control, const std::string &text)
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old
            = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
        RECT box {};
        DrawTextA(dc, text.data(), static_cast<int>(text.size()), &box,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        // A text measured as nothing would show whole anywhere.
        EXPECT_TRUE(text.empty() || (box.right > box.left && box.bottom > box.top)) << text;
        return {box.right - box.left, box.bottom - box.top};
    }

    // Empty where `text` shows whole in the control as it is now: an edit's unscrolled with the
    // caret after it, inside the edit's own formatting rectangle; a caption inside the client
    // area, a button's inside its frame, a check box's after its check mark.
    std::string Clipping(HWND control, const TControlDef &def, const std::string &text) const
    {
        const SIZE extent = Extent(control, text);
        RECT box {};
        GetClientRect(control, &box);
        const std::string what = "\"" + text + "\" (" + std::to_string(extent.cx) + "x"
            + std::to_string(extent.cy) + ")";
        if (def.Class == TControlClass::TEdit) {
            SetWindowTextA(control, text.c_str());
            SetFocus(control);
            SendMessageA(control, EM_SETSEL, 0, 0);
            PressKey(VK_HOME);
            const auto xOf = [control](std::size_t index) {
                return static_cast<short>(
                    LOWORD(SendMessageA(control, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0)));
            };
            const int unscrolled = xOf(0);
            PressKey(VK_END);
            const int start = xOf(0);
            RECT format {};
            SendMessageA(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
            SetWindowTextA(control, std::string(def.Text).c_str());
            if (start != unscrolled)
                return what + " scrolls by " + std::to_string(unscrolled - start);
            if (start + extent.cx + 1 > format.right)
                return what + " from " + std::to_string(start) + " with its caret, text ends at "
                    + std::to_string(format.right);
            if (format.top + extent.cy > box.bottom)
                return what + " from " + std::to_string(format.top) + ", client ends at "
                    + std::to_string(box.bottom);
            return {};
        }
        if (def.Class == TControlClass::TButton)
            InflateRect(&box, -3, -3);
        if (def.Class == TControlClass::TCheckBox) {
            const int mark = MulDiv(12, ScreenDpi(), 96) + 1;
            box.left += mark + Extent(control, "0").cx / 2;
            if (box.bottom < mark)
                return "check mark " + std::to_string(mark) + " high, client "
                    + std::to_string(box.bottom);
        }
        if (extent.cx > box.right - box.left || extent.cy > box.bottom - box.top)
            return what + " in " + std::to_string(box.right - box.left) + "x"
                + std::to_string(box.bottom - box.top);
        return {};
    }

    static int ScreenDpi()
    {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return dpi;
    }
};

TEST_F(Scaling, StartsByTheRuleAtTheScreensPixelsPerInch)
{
    const char *asked = std::getenv("TUVO_TEST_LOGPIXELS");
    if (asked != nullptr) {
        ASSERT_EQ(ScreenDpi(), std::atoi(asked)) << "Wine did not take the prefix's LogPixels";
    }
    ExpectLayoutAt(ScreenDpi());
    RECT frame {};
    GetWindowRect(form_->Handle(), &frame);
    EXPECT_EQ(frame.left, 390);
    EXPECT_EQ(frame.top, 215);
}

// The run measures the face it asks for.
TEST_F(Scaling, TheFormsFaceIsTheSubstituteAsked)
{
    const char *face = std::getenv("TUVO_TEST_FACE");
    if (face == nullptr)
        GTEST_SKIP() << "the form's own face";
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(
        dc, reinterpret_cast<HFONT>(SendMessageA(Control("edtA1"), WM_GETFONT, 0, 0)));
    char name[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof name, name);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_STREQ(name, face);
}

TEST_F(Scaling, DpiChangedRebuildsFontAndLayoutAndTakesTheSuggestedRectangle)
{
    const int start = ScreenDpi();
    for (const int dpi : {96, 144, 192, start}) {
        // What Windows does on a move to a monitor of that DPI: it asks for the size there,
        // then suggests a rectangle of that size on the new monitor.
        SIZE size {};
        ASSERT_TRUE(SendMessageA(form_->Handle(), WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi),
                                 reinterpret_cast<LPARAM>(&size)));
        RECT wanted = {0, 0, ClientAt(dpi).cx, ClientAt(dpi).cy};
        AdjustWindowRectExForDpi(
            &wanted, static_cast<DWORD>(GetWindowLongPtrA(form_->Handle(), GWL_STYLE)), FALSE,
            static_cast<DWORD>(GetWindowLongPtrA(form_->Handle(), GWL_EXSTYLE)),
            static_cast<UINT>(dpi));
        EXPECT_GE(size.cx, wanted.right - wanted.left) << "at " << dpi;
        EXPECT_GE(size.cy, wanted.bottom - wanted.top) << "at " << dpi;
        const RECT suggested = {200 + dpi, 100, 200 + dpi + size.cx, 100 + size.cy};
        SendMessageA(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        RECT frame {};
        GetWindowRect(form_->Handle(), &frame);
        EXPECT_TRUE(EqualRect(&frame, &suggested)) << "at " << dpi;
        ExpectLayoutAt(dpi, dpi == start);
    }
}

} // namespace
