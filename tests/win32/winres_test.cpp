// The resources as Windows reads them: the manifest the loader applies, the icon the window and
// Explorer show, the version information Explorer's properties page lists.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Attributes = std::map<std::string, std::string, std::less<>>;

// The attributes of every <tag .../> element, in document order. Enough XML for a manifest
// that we write ourselves: no entities, no comments inside elements.
std::vector<Attributes> Elements(std::string_view xml, std::string_view tag)
{
    std::vector<Attributes> found;
    const std::string open = "<" + std::string(tag);
    // Matches by prefix: a tag that begins another element's name would find that one too. Closing
    // tags don't match, as their "<" is followed by "/".
    for (auto at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
        const auto end = xml.find('>', at);
        if (end == std::string_view::npos)
            break;
        std::string_view body = xml.substr(at + open.size(), end - at - open.size());
        Attributes attributes;
        // Each pass takes one name="value" pair off the front. With body ` type="win32" name="x"`,
        // eq is 5 and nameStart 0, giving "type"; the quotes are at 6 and 12, giving "win32";
        // dropping 13 characters leaves ` name="x"`. Cutting past the closing quote also keeps an
        // "=" inside a value from being taken for the next pair.
        for (auto eq = body.find('='); eq != std::string_view::npos; eq = body.find('=')) {
            // With no whitespace before the name this is npos, and nameStart + 1 wraps to 0, the
            // start of body.
            auto nameStart = body.find_last_of(" \t\r\n", eq);
            const std::string name(body.substr(nameStart + 1, eq - nameStart - 1));
            const auto valueStart = body.find('"', eq);
            // If no quote was found, valueStart + 1 wraps to 0 and the search still runs; the
            // check below then ends the loop.
            const auto valueEnd = body.find('"', valueStart + 1);
            if (valueStart == std::string_view::npos || valueEnd == std::string_view::npos)
                break;
            attributes[name] = std::string(body.substr(valueStart + 1, valueEnd - valueStart - 1));
            body.remove_prefix(valueEnd + 1);
        }
        found.push_back(std::move(attributes));
    }
    return found;
}

// The executable as a data file, so that none of its code runs. The test runs in the folder
// where it is built.
class Resources : public ::testing::Test
{
protected:
    // Leaves the absolute path in path_, which VersionInfo opens again by name, and the mapped
    // file in module_. A failed assertion here skips the test body.
    void SetUp() override
    {
        char path[MAX_PATH] = {};
        ASSERT_NE(GetFullPathNameA(TUVO_EXECUTABLE, MAX_PATH, path, nullptr), 0u);
        path_ = path;
        module_ = LoadLibraryExA(path, nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << path_;
    }

    // Also runs after a failed SetUp, when module_ may still be null. Views returned by Resource
    // dangle once the module is freed.
    void TearDown() override
    {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }

    // The view points straight into the mapped module: nothing is copied, nothing needs freeing,
    // and no null terminator is promised. A resource that isn't found gives an empty view, which
    // the tests assert against before reading on.
    std::string_view Resource(LPCSTR name, LPCSTR type) const
    {
        HRSRC info = FindResourceA(module_, name, type);
        if (info == nullptr)
            return {};
        HGLOBAL data = LoadResource(module_, info);
        return {static_cast<const char *>(LockResource(data)), SizeofResource(module_, info)};
    }

    std::string path_;
    HMODULE module_ = nullptr;
};

TEST_F(Resources, ManifestIsType24Number1WithOwnIdentityAndCommonControls6)
{
    const std::string_view manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_FALSE(manifest.empty()) << "no resource 24/1";
    EXPECT_NE(manifest.find("<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\""),
              std::string_view::npos);

    const auto identities = Elements(manifest, "assemblyIdentity");
    // Fatal, because the two elements are indexed below. The map comparisons are exact, so an
    // extra attribute fails as surely as a missing one.
    ASSERT_EQ(identities.size(), 2u) << manifest;

    // Fixed, not the release's version: see cmake/WindowsResources.cmake.
    const Attributes own = {{"type", "win32"},
                            {"name", "Example.TUVOCalc"},
                            {"version", "1.0.0.0"},
                            {"processorArchitecture", "*"}};
    EXPECT_EQ(identities[0], own);

    const Attributes commonControls = {{"type", "win32"},
                                       {"name", "Microsoft.Windows.Common-Controls"},
                                       {"version", "6.0.0.0"},
                                       {"processorArchitecture", "*"},
                                       {"publicKeyToken", "6595b64144ccf1df"},
                                       {"language", "*"}};
    EXPECT_EQ(identities[1], commonControls);

    // The one dependency is the second identity, inside <dependentAssembly>.
    EXPECT_EQ(Elements(manifest, "dependency").size(), 1u);
    // A missing <dependentAssembly> gives npos, the largest value, so the comparison fails then as
    // well.
    EXPECT_LT(manifest.find("<dependentAssembly>"), manifest.find("Microsoft.Windows.Common"));
}

// The text between <tag ...> and </tag>, or "<missing>".
std::string ElementText(std::string_view xml, std::string_view tag)
{
    // The trailing space keeps "dpiAware" from matching <dpiAwareness ...>; it also means an
    // element without attributes counts as missing.
    const auto open = xml.find("<" + std::string(tag) + " ");
    const auto start = open == std::string_view::npos ? open : xml.find('>', open);
    const auto end = xml.find("</" + std::string(tag) + ">");
    // For `<a x="1">true</a>` start is 8 and end is 13, so the 4 characters from 9 are returned.
    // The last condition keeps the length from wrapping when a closing tag comes first.
    if (start == std::string_view::npos || end == std::string_view::npos || end < start)
        return "<missing>";
    return std::string(xml.substr(start + 1, end - start - 1));
}

TEST_F(Resources, ManifestDeclaresPerMonitorV2DpiAwarenessWithSystemAsFallback)
{
    const std::string_view manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    // <dpiAware> for Windows before 10 1607, which knows no <dpiAwareness>.
    EXPECT_EQ(ElementText(manifest, "dpiAware"), "true") << manifest;
    EXPECT_EQ(ElementText(manifest, "dpiAwareness"), "PerMonitorV2, System") << manifest;
    // Windows recognises dpiAwareness by its namespace as well as its name, so the right text
    // under another xmlns would have no effect.
    EXPECT_NE(manifest.find("xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\""),
              std::string_view::npos);
}

TEST_F(Resources, ManifestDeclaresWindows7To11)
{
    const std::string_view manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    EXPECT_NE(manifest.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">"),
              std::string_view::npos);
    std::vector<std::string> ids;
    // An element without an Id makes at() throw, which GoogleTest reports as a failure.
    for (const Attributes &os : Elements(manifest, "supportedOS"))
        ids.push_back(os.at("Id"));
    const std::vector<std::string> windows7To11 = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10 and 11
    };
    // Compares order and count too, so adding a system to the manifest means adding it here at the
    // same position.
    EXPECT_EQ(ids, windows7To11);
}

// Windows passes either a string or a small integer in the pointer itself. The integer must not be
// dereferenced, so an id of 1 is recorded as "#1"; a real string is copied, as it need not outlive
// the call. TRUE asks for the next name.
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    auto &names = *reinterpret_cast<std::vector<std::string> *>(param);
    names.push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name))
                                         : std::string(name));
    return TRUE;
}

TEST_F(Resources, MainIconIsTheFirstIconGroupInEverySize)
{
    // Explorer shows the first icon group of the file.
    std::vector<std::string> groups;
    EnumResourceNamesA(module_, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, CollectName,
                       reinterpret_cast<LONG_PTR>(&groups));
    // Fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front(), "MAINICON");

    // The group directory: three WORDs, then a 14-byte entry per image, width first (0 is 256).
    const std::string_view group = Resource("MAINICON", MAKEINTRESOURCEA(14));
    ASSERT_GE(group.size(), 6u);
    // The image count is the third WORD, low byte first. The casts stop bytes of 0x80 and above
    // from being sign-extended. Bytes 7 and 0 give 7.
    const auto count
        = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5]) << 8;
    // Seven images need 6 + 14 * 7 = 104 bytes. The exact match also keeps the indexing below
    // within the view: the last width is then read at 6 + 14 * 6 = 90.
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        const int width = static_cast<unsigned char>(group[6 + 14 * i]);
        sizes.push_back(width == 0 ? 256 : width);
    }
    // The order of the entries counts as well as the set of sizes.
    EXPECT_EQ(sizes, (std::vector<int> {16, 24, 32, 48, 64, 128, 256}));

    // And Windows turns it into an icon.
    HICON icon = static_cast<HICON>(LoadImageA(module_, "MAINICON", IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    // Loaded without LR_SHARED, so the icon belongs to the test and has to be destroyed here.
    DestroyIcon(icon);
}

// Reads the version information by file path through the version API rather than through module_.
// SetUp copies the block into data_, and the queries return pointers into that copy.
class VersionInfo : public Resources
{
protected:
    void SetUp() override
    {
        // Has to come first: it fills path_, which the calls below use.
        Resources::SetUp();
        const DWORD size = GetFileVersionInfoSizeA(path_.c_str(), nullptr);
        ASSERT_NE(size, 0u) << "no version resource";
        data_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, data_.data()));
    }

    // Looks in the 040904B0 string table alone; a string kept under another language or code page
    // comes back as "<missing>", a value that no expected text equals.
    std::string String(const std::string &name)
    {
        const std::string key = "\\StringFileInfo\\040904B0\\" + name;
        char *value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data_.data(), key.c_str(), reinterpret_cast<void **>(&value), &length)
            || value == nullptr)
            return "<missing>";
        // The length includes the terminating null: "TUVOCalc" is reported as 9 and 8 characters
        // are kept. The test for 0 keeps the subtraction from wrapping.
        return std::string(value, length > 0 ? length - 1 : 0);
    }

    // Must not be resized after SetUp, or pointers from VerQueryValueA would dangle.
    std::vector<char> data_;
};

TEST_F(VersionInfo, FixedPartCarriesTheProjectVersion)
{
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The path "\\" selects the root block, the fixed part. Fatal, because fixed is dereferenced
    // next.
    ASSERT_TRUE(VerQueryValueA(data_.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);

    const auto quad = [](DWORD ms, DWORD ls) {
        return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "."
            + std::to_string(HIWORD(ls)) + "." + std::to_string(LOWORD(ls));
    };
    EXPECT_EQ(quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS), TUVO_VERSION_TEXT);
    EXPECT_EQ(quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS), TUVO_VERSION_TEXT);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionInfo, StringsNameTheProduct)
{
    const std::map<std::string, std::string> expected = {
        {"ProductName", "TUVO Calc"},
        {"FileDescription", "TUVO Calc"},
        {"OriginalFilename", "TUVOCalc.exe"},
        {"InternalName", "TUVOCalc"},
        {"FileVersion", TUVO_VERSION_TEXT},
        {"ProductVersion", TUVO_VERSION_TEXT},
        {"LegalCopyright", "Copyright (c) 2026 The TUVO Calc developers. MIT License."},
    };
    // Non-fatal checks, so one run reports every string that differs, labelled with its name.
    for (const auto &[name, value] : expected)
        EXPECT_EQ(String(name), value) << name;
}

} // namespace
