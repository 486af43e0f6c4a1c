// The Windows installer as an administrator uses it, silently (msiexec /qn): what it puts
// where (also in another folder), the installed program at work, a newer version over it (also
// one that fails), a Windows too old, and an uninstall that leaves nothing behind. The build
// makes the package (as `make package` does), one of the next version from the same files, and
// one of the version after, whose installation fails at its end.
#include "Driver.h"
#include "MemoText.h"

#include <gtest/gtest.h>
#include <msi.h>
#include <msiquery.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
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
const Package Failing{WindowsPath(FILEDEMO_FAILING_INSTALLER), FILEDEMO_FAILING_VERSION_TEXT,
                      FILEDEMO_FAILING_PRODUCT_CODE};
// The other processor's packages of this version and the next.
const Package Other{WindowsPath(FILEDEMO_OTHER_INSTALLER), FILEDEMO_VERSION_TEXT,
                    FILEDEMO_OTHER_PRODUCT_CODE};
const Package OtherNewer{WindowsPath(FILEDEMO_OTHER_NEWER_INSTALLER), FILEDEMO_NEWER_VERSION_TEXT,
                         FILEDEMO_OTHER_NEWER_PRODUCT_CODE};

constexpr const wchar_t* UninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Where the package keeps the folder it installed into, for the next version.
constexpr const wchar_t* ProductKey = L"Software\\filedemo";
// Where a package of this build's processor goes: 64-bit Windows keeps the 32-bit programs in
// Program Files (x86) and their entries in the 32-bit view of the registry. (This test program
// has the package's processor, and a 32-bit one sees that view unless told otherwise.)
// The oldest Windows that the package's program runs on, and the one before, as Wine names them:
// XP (5.1, SP3 under Wine) for the 32-bit one, Server 2003 (5.2) for the 64-bit one.
#ifdef _WIN64
constexpr REGSAM RegistryView = KEY_WOW64_64KEY;
constexpr int ProgramFilesFolder = CSIDL_PROGRAM_FILES;
constexpr const wchar_t* OldestWindows = L"win2003";
constexpr const wchar_t* TooOldWindows = L"winxp";
#else
constexpr REGSAM RegistryView = KEY_WOW64_32KEY;
constexpr int ProgramFilesFolder = CSIDL_PROGRAM_FILESX86;
constexpr const wchar_t* OldestWindows = L"winxp";
constexpr const wchar_t* TooOldWindows = L"win2k";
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

// With the properties, each NAME=value (the value quoted), if any.
DWORD Install(const Package& package, const std::wstring& properties = {}) {
    return Msiexec(L"/i \"" + package.path + L"\"" +
                   (properties.empty() ? L"" : L" " + properties));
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
            if (entry[L"DisplayName"] == FILEDEMO_PRODUCT_NAME) {
                entries[name] = entry;
            }
        }
    }
    ::RegCloseKey(uninstall);
    return entries;
}

bool ProductKeyExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, ProductKey, 0, KEY_READ | RegistryView, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

bool RunningUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Under Wine: msiexec acts as that Windows (Wine's name of it) while the object lives.
class MsiexecWindowsVersion {
public:
    explicit MsiexecWindowsVersion(const wchar_t* version) {
        const auto size = static_cast<DWORD>((std::wcslen(version) + 1) * sizeof(wchar_t));
        if (::RegSetKeyValueW(HKEY_CURRENT_USER, Key, L"Version", REG_SZ, version, size) !=
            ERROR_SUCCESS) {
            Fail("cannot set msiexec's Windows version");
        }
    }
    MsiexecWindowsVersion(const MsiexecWindowsVersion&) = delete;
    MsiexecWindowsVersion& operator=(const MsiexecWindowsVersion&) = delete;
    ~MsiexecWindowsVersion() { ::RegDeleteTreeW(HKEY_CURRENT_USER, Key); }

private:
    static constexpr const wchar_t* Key = L"Software\\Wine\\AppDefaults\\msiexec.exe";
};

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

    // The package's files in the folder, its shortcut to the program there, its one entry in
    // the installed programs list, and the folder kept for the next version.
    void ExpectInstalled(const Package& package, const std::filesystem::path& folder) const {
        EXPECT_TRUE(ProductInstalled(package));
        EXPECT_EQ(FileNames(folder), (std::vector<std::wstring>{FILEDEMO_INSTALLED_FILES}));
        const std::filesystem::path exe = folder / L"filedemo.exe";
        EXPECT_EQ(ReadFileBytes(exe), ReadFileBytes(WindowsPath(FILEDEMO_EXE)));
        EXPECT_EQ(ReadFileBytes(folder / L"LICENSE.txt"),
                  WithCrLf(ReadFileBytes(WindowsPath(FILEDEMO_LICENSE))));

        // A Start menu shortcut named as the window, which starts the program from its folder,
        // with the program's icon.
        const std::optional<std::filesystem::path> shortcutFile = FoundShortcut();
        ASSERT_NE(shortcutFile, std::nullopt) << "no shortcut in the Start menu";
        const Shortcut shortcut = ReadShortcut(*shortcutFile);
        EXPECT_TRUE(SamePath(shortcut.target, exe)) << Narrow(shortcut.target);
        EXPECT_TRUE(SamePath(shortcut.workingFolder, folder)) << Narrow(shortcut.workingFolder);
        EXPECT_TRUE(SamePath(shortcut.icon, ProductIcon(package))) << Narrow(shortcut.icon);

        const auto entries = FiledemoEntries();
        ASSERT_EQ(entries.size(), 1U);
        EXPECT_EQ(entries.begin()->first, package.productCode);
        Entry entry = entries.begin()->second;
        EXPECT_EQ(entry[L"DisplayVersion"], package.version);
        EXPECT_TRUE(SamePath(entry[L"InstallLocation"], folder))
            << Narrow(entry[L"InstallLocation"]);
        EXPECT_TRUE(ProductKeyExists());
    }

    void ExpectNothingLeft(const Package& package,
                           const std::filesystem::path& folder = DefaultFolder()) const {
        EXPECT_FALSE(std::filesystem::exists(folder)) << "the program's folder is left";
        EXPECT_FALSE(std::filesystem::exists(KnownFolder(CSIDL_WINDOWS) / L"Installer" /
                                             package.productCode))
            << "the icon's folder is left";
        EXPECT_EQ(FoundShortcut(), std::nullopt) << "the shortcut is left";
        EXPECT_TRUE(FiledemoEntries().empty()) << "an uninstall entry is left";
        EXPECT_TRUE(RelatedProducts().empty()) << "Windows Installer still knows the product";
        EXPECT_FALSE(ProductKeyExists()) << "the registry keeps the installation's folder";
        // What the installation did not make stays.
        EXPECT_TRUE(std::filesystem::is_directory(folder.parent_path()));
        for (const auto& shortcut : shortcuts_) {
            EXPECT_TRUE(std::filesystem::is_directory(shortcut.parent_path()));
        }
    }

    static std::filesystem::path DefaultFolder() {
        return KnownFolder(ProgramFilesFolder) / L"filedemo";
    }
};

TEST_F(InstallerTest, InstallsTheProgramWhichWorksAndUninstallsWithoutATrace) {
    ASSERT_EQ(Install(Installed), 0U);
    const std::filesystem::path folder = DefaultFolder();
    ExpectInstalled(Installed, folder);

    // The entry in the installed programs list.
    Entry entry = FiledemoEntries().begin()->second;
    EXPECT_EQ(entry[L"Publisher"], FILEDEMO_PUBLISHER);
    EXPECT_NE(entry[L"Comments"].find(L"MIT License"), std::wstring::npos)
        << Narrow(entry[L"Comments"]);
    const std::filesystem::path exe = folder / L"filedemo.exe";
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
    ExpectInstalled(Newer, DefaultFolder());

    EXPECT_NE(Install(Installed), 0U) << "the older version installed over the newer one";
    EXPECT_TRUE(ProductInstalled(Newer));
    EXPECT_FALSE(ProductInstalled(Installed));

    ASSERT_EQ(Uninstall(Newer), 0U);
    ExpectNothingLeft(Newer);
}

// An upgrade that fails at its end reports it and leaves nothing of itself. The installed
// version is removed inside the installation's transaction (RemoveExistingProducts after
// InstallInitialize), so on Windows the rollback brings it back whole. Wine's msiexec removes
// it in an installation of its own, outside the transaction: there neither version is left.
TEST_F(InstallerTest, FailedUpgradeLeavesTheInstalledVersion) {
    ASSERT_EQ(Install(Installed), 0U);
    EXPECT_EQ(Install(Failing), static_cast<DWORD>(ERROR_INSTALL_FAILURE));
    EXPECT_FALSE(ProductInstalled(Failing));
    if (ProductInstalled(Installed)) {
        ExpectInstalled(Installed, DefaultFolder());
        ASSERT_EQ(Uninstall(Installed), 0U);
    } else {
        EXPECT_TRUE(RunningUnderWine()) << "the failed upgrade took the installed version away";
    }
    ExpectNothingLeft(Installed);
}

// An administrator's silent installation into another folder, named by INSTALLDIR or by
// TARGETDIR: everything goes there, the next version goes there too without being told, and
// the uninstall leaves nothing, the folder that held it aside.
TEST_F(InstallerTest, InstallsIntoTheFolderGivenAndUninstallsWithoutATrace) {
    for (const wchar_t* property : {L"INSTALLDIR", L"TARGETDIR"}) {
        SCOPED_TRACE(Narrow(property));
        const TempFolder parent;
        const std::filesystem::path folder = parent.Path() / L"File Demo";
        ASSERT_EQ(Install(Installed, std::wstring(property) + L"=\"" + folder.wstring() + L"\""),
                  0U);
        ExpectInstalled(Installed, folder);
        EXPECT_FALSE(std::filesystem::exists(DefaultFolder()));

        ASSERT_EQ(Install(Newer), 0U);
        ExpectInstalled(Newer, folder);

        ASSERT_EQ(Uninstall(Newer), 0U);
        ExpectNothingLeft(Newer, folder);
        EXPECT_TRUE(std::filesystem::is_empty(parent.Path()));
    }
}

// An upgrade to the other processor's package, the 64-bit one over the 32-bit one or the other
// way, goes into the folder that the installed one is in, although each keeps that folder in
// its own view of the registry; and nothing goes to either Program Files.
TEST_F(InstallerTest, OtherProcessorsPackageUpgradesInTheSameFolder) {
    struct Case {
        const char* what;
        const Package& installed;
        const Package& upgrade;
    };
    const Case cases[] = {
        {"this processor's package, then the other's", Installed, OtherNewer},
        {"the other processor's package, then this one's", Other, Newer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder parent;
        const std::filesystem::path folder = parent.Path() / L"File Demo";
        ASSERT_EQ(Install(c.installed, L"INSTALLDIR=\"" + folder.wstring() + L"\""), 0U);
        ASSERT_EQ(Install(c.upgrade), 0U);
        EXPECT_TRUE(ProductInstalled(c.upgrade));
        EXPECT_FALSE(ProductInstalled(c.installed));
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << "the upgrade went elsewhere";
        EXPECT_EQ(FileNames(folder), (std::vector<std::wstring>{L"LICENSE.txt", L"filedemo.exe"}));
        for (const int programFiles : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86}) {
            EXPECT_FALSE(std::filesystem::exists(KnownFolder(programFiles) / L"filedemo"));
        }
        wchar_t location[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        EXPECT_EQ(::MsiGetProductInfoW(c.upgrade.productCode, INSTALLPROPERTY_INSTALLLOCATION,
                                       location, &length),
                  static_cast<UINT>(ERROR_SUCCESS));
        EXPECT_TRUE(SamePath(location, folder)) << Narrow(location);
        ASSERT_EQ(Uninstall(c.upgrade), 0U);
        EXPECT_FALSE(std::filesystem::exists(folder));
        EXPECT_TRUE(RelatedProducts().empty());
    }
}

// The program is a versioned file in the package, with the version that it carries, as Windows
// Installer reads it: a repair then restores a changed program, which a file without one, taken
// for the user's own once changed, is not. (Wine's msiexec repairs nothing.)
TEST_F(InstallerTest, PackageGivesTheProgramItsVersion) {
    MSIHANDLE database = 0;
    ASSERT_EQ(::MsiOpenDatabaseW(Installed.path.c_str(), MSIDBOPEN_READONLY, &database),
              static_cast<UINT>(ERROR_SUCCESS));
    MSIHANDLE view = 0;
    EXPECT_EQ(::MsiDatabaseOpenViewW(
                  database, L"SELECT `Version` FROM `File` WHERE `File` = 'filedemo.exe'", &view),
              static_cast<UINT>(ERROR_SUCCESS));
    MSIHANDLE record = 0;
    ::MsiViewExecute(view, 0);
    EXPECT_EQ(::MsiViewFetch(view, &record), static_cast<UINT>(ERROR_SUCCESS));
    wchar_t packaged[64] = {};
    DWORD length = static_cast<DWORD>(std::size(packaged));
    ::MsiRecordGetStringW(record, 1, packaged, &length);
    ::MsiCloseHandle(record);
    ::MsiCloseHandle(view);
    ::MsiCloseHandle(database);
    wchar_t carried[64] = {};
    length = static_cast<DWORD>(std::size(carried));
    ASSERT_EQ(
        ::MsiGetFileVersionW(WindowsPath(FILEDEMO_EXE).c_str(), carried, &length, nullptr, nullptr),
        static_cast<UINT>(ERROR_SUCCESS));
    EXPECT_NE(carried[0], L'\0');
    EXPECT_STREQ(packaged, carried);
}

// The package refuses a Windows older than the one its program needs, and installs on that
// one. Wine acts as another Windows for msiexec alone; its Windows XP has Service Pack 3, so
// the condition on the service pack only the package's tables show (check_msis.py).
TEST_F(InstallerTest, RefusesAWindowsOlderThanTheProgramNeeds) {
    if (!RunningUnderWine()) {
        GTEST_SKIP() << "only Wine acts as an older Windows";
    }
    {
        const MsiexecWindowsVersion tooOld(TooOldWindows);
        EXPECT_EQ(Install(Installed), static_cast<DWORD>(ERROR_INSTALL_FAILURE));
        ExpectNothingLeft(Installed);
    }
    const MsiexecWindowsVersion oldest(OldestWindows);
    ASSERT_EQ(Install(Installed), 0U);
    ExpectInstalled(Installed, DefaultFolder());
    ASSERT_EQ(Uninstall(Installed), 0U);
    ExpectNothingLeft(Installed);
}

} // namespace
} // namespace driver
