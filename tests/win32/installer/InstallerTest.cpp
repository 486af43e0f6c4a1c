// The Windows installer as an administrator uses it, silently (msiexec /qn): what it puts
// where, the installed program at work, a newer version over it, and an uninstall that leaves
// nothing behind. The build makes the package (as `make package` does) and one of the next
// version from the same files.
#include "Driver.h"
#include "MemoText.h"

#include <gtest/gtest.h>
#include <msi.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace driver {
namespace {

struct Package {
    std::wstring path; // a Windows path
    const wchar_t* version;
    const wchar_t* productCode;
};

const Package Installed{WindowsPath(FILEDEMO_INSTALLER), FILEDEMO_VERSION_TEXT,
                        FILEDEMO_PRODUCT_CODE};
const Package Newer{WindowsPath(FILEDEMO_NEWER_INSTALLER), FILEDEMO_NEWER_VERSION_TEXT,
                    FILEDEMO_NEWER_PRODUCT_CODE};

constexpr const wchar_t* UninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Where a package of this build's processor goes: 64-bit Windows keeps the 32-bit programs in
// Program Files (x86) and their entries in the 32-bit view of the registry. (This test program
// has the package's processor, and a 32-bit one sees that view unless told otherwise.)
#ifdef _WIN64
constexpr REGSAM RegistryView = KEY_WOW64_64KEY;
constexpr int ProgramFilesFolder = CSIDL_PROGRAM_FILES;
#else
constexpr REGSAM RegistryView = KEY_WOW64_32KEY;
constexpr int ProgramFilesFolder = CSIDL_PROGRAM_FILESX86;
#endif

std::filesystem::path KnownFolder(int folder) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path))) {
        Fail("no known folder " + std::to_string(folder));
    }
    return path;
}

// Runs msiexec with the arguments and /qn, and returns its exit code. It is the system's own
// msiexec, 64-bit on 64-bit Windows, also for a 32-bit package and from this program when it
// is 32-bit (the system folder of a 32-bit program is the 32-bit one; "sysnative" names the
// other).
DWORD Msiexec(const std::wstring& arguments) {
    BOOL redirected = FALSE;
    ::IsWow64Process(::GetCurrentProcess(), &redirected);
    const std::filesystem::path exe =
        KnownFolder(CSIDL_WINDOWS) / (redirected ? L"sysnative" : L"system32") / L"msiexec.exe";
    std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + arguments + L" /qn";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &process) == FALSE) {
        Fail("cannot start msiexec (error " + std::to_string(::GetLastError()) + ")");
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return exitCode;
}

DWORD Install(const Package& package) {
    return Msiexec(L"/i \"" + package.path + L"\"");
}

DWORD Uninstall(const Package& package) {
    return Msiexec(L"/x \"" + package.path + L"\"");
}

// The values of an uninstall entry that the test reads: strings, and numbers as text.
using Entry = std::map<std::wstring, std::wstring>;

Entry ReadEntry(HKEY key) {
    Entry entry;
    for (const wchar_t* name :
         {L"DisplayName", L"DisplayVersion", L"Publisher", L"Comments", L"InstallLocation",
          L"EstimatedSize", L"Size", L"NoModify", L"NoRepair"}) {
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            continue;
        }
        std::vector<BYTE> data(size + sizeof(wchar_t), 0);
        ::RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
        if (type == REG_DWORD) {
            entry[name] = std::to_wstring(*reinterpret_cast<const DWORD*>(data.data()));
        } else {
            entry[name] = reinterpret_cast<const wchar_t*>(data.data());
        }
    }
    return entry;
}

// The entries of the installed programs list named filedemo, by their key (the product code).
std::map<std::wstring, Entry> FiledemoEntries() {
    std::map<std::wstring, Entry> entries;
    HKEY uninstall = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_READ | RegistryView, &uninstall) !=
        ERROR_SUCCESS) {
        return entries;
    }
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(std::size(name));
        if (::RegEnumKeyExW(uninstall, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        HKEY key = nullptr;
        if (::RegOpenKeyExW(uninstall, name, 0, KEY_READ | RegistryView, &key) == ERROR_SUCCESS) {
            Entry entry = ReadEntry(key);
            ::RegCloseKey(key);
            if (entry[L"DisplayName"] == L"filedemo") {
                entries[name] = entry;
            }
        }
    }
    ::RegCloseKey(uninstall);
    return entries;
}

bool ProductInstalled(const Package& package) {
    return ::MsiQueryProductStateW(package.productCode) == INSTALLSTATE_DEFAULT;
}

// The products installed with filedemo's upgrade code, as Windows Installer knows them.
std::vector<std::wstring> RelatedProducts() {
    std::vector<std::wstring> products;
    wchar_t product[39];
    for (DWORD index = 0;
         ::MsiEnumRelatedProductsW(FILEDEMO_UPGRADE_CODE, 0, index, product) == ERROR_SUCCESS;
         ++index) {
        products.emplace_back(product);
    }
    return products;
}

// The icon that Windows Installer keeps for an installed product.
std::wstring ProductIcon(const Package& package) {
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (::MsiGetProductInfoW(package.productCode, INSTALLPROPERTY_PRODUCTICON, path, &length) !=
        ERROR_SUCCESS) {
        return {};
    }
    return path;
}

// The size the installed programs list shows: what Windows Installer works out, or, where it
// leaves it 0 (Wine), what the package declares.
unsigned long SizeInKilobytes(const Entry& entry) {
    for (const wchar_t* name : {L"EstimatedSize", L"Size"}) {
        const auto value = entry.find(name);
        if (value != entry.end() && !value->second.empty() && value->second != L"0") {
            return std::stoul(value->second);
        }
    }
    return 0;
}

// Whether two paths name the same file or folder, as Windows compares names.
bool SamePath(const std::filesystem::path& one, const std::filesystem::path& other) {
    auto canonical = [](const std::filesystem::path& path) {
        std::wstring text = path.lexically_normal().wstring();
        while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) {
            text.pop_back();
        }
        return text;
    };
    return ::lstrcmpiW(canonical(one).c_str(), canonical(other).c_str()) == 0;
}

std::vector<std::wstring> FileNames(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string WithCrLf(const std::string& text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

struct Shortcut {
    std::wstring target;
    std::wstring workingFolder;
    std::wstring icon;
};

// What the shell reads from a shortcut file.
Shortcut ReadShortcut(const std::filesystem::path& file) {
    Shortcut shortcut;
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link)))) {
        Fail("cannot create a shell link");
    }
    IPersistFile* persisted = nullptr;
    wchar_t text[MAX_PATH] = {};
    int iconIndex = 0;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persisted))) &&
        SUCCEEDED(persisted->Load(file.c_str(), STGM_READ))) {
        if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) {
            shortcut.target = text;
        }
        if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) {
            shortcut.workingFolder = text;
        }
        if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &iconIndex))) {
            shortcut.icon = text;
        }
    }
    if (persisted != nullptr) {
        persisted->Release();
    }
    link->Release();
    return shortcut;
}

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(RelatedProducts().empty()) << "filedemo is installed already";
    }
    // A failed test leaves nothing installed for the next one.
    void TearDown() override {
        for (const std::wstring& product : RelatedProducts()) {
            Msiexec(L"/x " + product);
        }
        ::CoUninitialize();
    }

    const std::filesystem::path folder_ = KnownFolder(ProgramFilesFolder) / L"filedemo";
    // The shortcut of a per-machine installation is the all users' one on Windows; Wine puts it
    // in the user's own Start menu.
    const std::vector<std::filesystem::path> shortcuts_ = {
        KnownFolder(CSIDL_COMMON_PROGRAMS) / (std::wstring(MainCaption) + L".lnk"),
        KnownFolder(CSIDL_PROGRAMS) / (std::wstring(MainCaption) + L".lnk"),
    };

    // The shortcut file that the installation made, if any.
    [[nodiscard]] std::optional<std::filesystem::path> FoundShortcut() const {
        for (const auto& shortcut : shortcuts_) {
            if (std::filesystem::exists(shortcut)) {
                return shortcut;
            }
        }
        return std::nullopt;
    }

    void ExpectNothingLeft(const Package& package) const {
        EXPECT_FALSE(std::filesystem::exists(folder_)) << "the program's folder is left";
        EXPECT_FALSE(std::filesystem::exists(KnownFolder(CSIDL_WINDOWS) / L"Installer" /
                                             package.productCode))
            << "the icon's folder is left";
        EXPECT_EQ(FoundShortcut(), std::nullopt) << "the shortcut is left";
        EXPECT_TRUE(FiledemoEntries().empty()) << "an uninstall entry is left";
        EXPECT_TRUE(RelatedProducts().empty()) << "Windows Installer still knows the product";
        // What the installation did not make stays.
        EXPECT_TRUE(std::filesystem::is_directory(folder_.parent_path()));
        for (const auto& shortcut : shortcuts_) {
            EXPECT_TRUE(std::filesystem::is_directory(shortcut.parent_path()));
        }
    }
};

TEST_F(InstallerTest, InstallsTheProgramWhichWorksAndUninstallsWithoutATrace) {
    ASSERT_EQ(Install(Installed), 0U);

    // The program and its licence, in Program Files.
    EXPECT_EQ(FileNames(folder_), (std::vector<std::wstring>{L"LICENSE.txt", L"filedemo.exe"}));
    const std::filesystem::path exe = folder_ / L"filedemo.exe";
    EXPECT_EQ(ReadFileBytes(exe), ReadFileBytes(WindowsPath(FILEDEMO_EXE)));
    EXPECT_EQ(ReadFileBytes(folder_ / L"LICENSE.txt"),
              WithCrLf(ReadFileBytes(WindowsPath(FILEDEMO_LICENSE))));

    // A Start menu shortcut named as the window, which starts the program from its folder,
    // with the program's icon.
    const std::optional<std::filesystem::path> shortcutFile = FoundShortcut();
    ASSERT_NE(shortcutFile, std::nullopt) << "no shortcut in the Start menu";
    const Shortcut shortcut = ReadShortcut(*shortcutFile);
    EXPECT_TRUE(SamePath(shortcut.target, exe)) << Narrow(shortcut.target);
    EXPECT_TRUE(SamePath(shortcut.workingFolder, folder_)) << Narrow(shortcut.workingFolder);
    EXPECT_TRUE(SamePath(shortcut.icon, ProductIcon(Installed))) << Narrow(shortcut.icon);

    // One entry in the installed programs list.
    const auto entries = FiledemoEntries();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries.begin()->first, Installed.productCode);
    Entry entry = entries.begin()->second;
    EXPECT_EQ(entry[L"DisplayVersion"], Installed.version);
    EXPECT_EQ(entry[L"Publisher"], FILEDEMO_PUBLISHER);
    EXPECT_NE(entry[L"Comments"].find(L"MIT License"), std::wstring::npos)
        << Narrow(entry[L"Comments"]);
    EXPECT_TRUE(SamePath(entry[L"InstallLocation"], folder_)) << Narrow(entry[L"InstallLocation"]);
    EXPECT_GE(SizeInKilobytes(entry), std::filesystem::file_size(exe) / 1024);
    EXPECT_EQ(entry[L"NoModify"], L"1");
    EXPECT_EQ(entry[L"NoRepair"], L"1");
    // The list takes an installed package's icon from Windows Installer.
    EXPECT_TRUE(std::filesystem::is_regular_file(ProductIcon(Installed)));

    // The installed program at work: Save, then Open what it saved.
    {
        TempFolder files;
        const std::filesystem::path table = files.Path() / L"table.txt";
        FileDemo program(exe.wstring());
        program.Save(table.wstring());
        EXPECT_EQ(ReadFileBytes(table), TableBytes);
        program.Open(table.wstring());
        EXPECT_EQ(Lines(TextOf(program.Memo())), TableSentences());
        EXPECT_EQ(program.Close(), 0U);
    }

    ASSERT_EQ(Uninstall(Installed), 0U);
    ExpectNothingLeft(Installed);
}

// Installing the same package again changes nothing; a newer version replaces the installed
// one, whose entry goes; an older one does not install over it.
TEST_F(InstallerTest, NewerVersionReplacesTheInstalledOne) {
    ASSERT_EQ(Install(Installed), 0U);
    EXPECT_EQ(Install(Installed), 0U);
    EXPECT_TRUE(ProductInstalled(Installed));
    EXPECT_EQ(FiledemoEntries().size(), 1U);

    ASSERT_EQ(Install(Newer), 0U);
    EXPECT_FALSE(ProductInstalled(Installed));
    EXPECT_TRUE(ProductInstalled(Newer));
    const auto entries = FiledemoEntries();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries.begin()->first, Newer.productCode);
    EXPECT_EQ(entries.begin()->second.at(L"DisplayVersion"), Newer.version);
    EXPECT_TRUE(std::filesystem::exists(folder_ / L"filedemo.exe"));
    EXPECT_NE(FoundShortcut(), std::nullopt);

    EXPECT_NE(Install(Installed), 0U) << "the older version installed over the newer one";
    EXPECT_TRUE(ProductInstalled(Newer));
    EXPECT_FALSE(ProductInstalled(Installed));

    ASSERT_EQ(Uninstall(Newer), 0U);
    ExpectNothingLeft(Newer);
}

} // namespace
} // namespace driver
