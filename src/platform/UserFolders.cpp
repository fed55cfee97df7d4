/*
 * Works out where a user's data folder and settings are on Linux, Windows and macOS, and reads
 * single values from the native settings store. The two location rules depend only on their
 * arguments, so a build for one system can evaluate them for another. HostEnvironment fills the
 * UserEnvironment they take from the running process, and ReadStoredSetting looks in the location
 * that SettingsLocationFor gives.
 */
#include "UserFolders.h"

#include "Paths.h"
#include "WindowsText.h"

#include <cstdlib>

#if defined(_WIN32)
// windows.h before the shell's header, which builds on it.
#include <windows.h>

#include <shlobj.h>
#elif defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#endif

namespace quarn::platform {

namespace {

constexpr const char *kOrganization = "Bovanti";
constexpr const char *kApplication = "Quarn";

// The base of an XDG folder when the variable holds an absolute path; the root alone counts as
// none (the folders are then made from the root, as before).
std::string AbsoluteBase(const std::string &value) {
    std::string path = !value.empty() && value[0] == '/' ? value : "";
    // A lone "/" survives this loop and then becomes empty text, so that a caller's base + "/"
    // does not start with two slashes. "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path == "/" ? "" : path;
}

// The folder without separators at its end, its root kept whole ("C:\" stays).
std::string WithoutTrailingSeparators(std::string path, PathStyle style) {
    const std::size_t root = RootLength(path, style);
    while (path.size() > root && IsPathSeparator(path.back(), style))
        path.pop_back();
    return path;
}

std::string Getenv(const char *name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Unset and empty look the same afterwards.
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::string AppDataFolderFor(HostSystem system, const UserEnvironment &environment) {
    switch (system) {
    case HostSystem::Linux: {
        std::string base;
        // A relative XDG_DATA_HOME is passed over: with "data" there and HOME "/home/user/" the
        // result is "/home/user/.local/share/Bovanti/Quarn".
        if (!environment.XdgDataHome.empty() && environment.XdgDataHome[0] == '/')
            base = AbsoluteBase(environment.XdgDataHome);
        else if (!environment.Home.empty() && environment.Home[0] == '/')
            base = AbsoluteBase(environment.Home) + "/.local/share";
        else
            return {};
        return base + "/" + kOrganization + "/" + kApplication;
    }
    case HostSystem::Windows: {
        const PathStyle style = PathStyle::Windows;
        if (!IsAbsolutePath(environment.RoamingAppData, style))
            return {};
        const std::string base = WithoutTrailingSeparators(environment.RoamingAppData, style);
        return JoinPath(JoinPath(base, kOrganization, style), kApplication, style);
    }
    case HostSystem::MacOS: {
        if (!IsAbsolutePath(environment.Home, PathStyle::Posix))
            return {};
        const std::string home = WithoutTrailingSeparators(environment.Home, PathStyle::Posix);
        return JoinPath(
            home, std::string("Library/Application Support/") + kOrganization + "/" + kApplication,
            PathStyle::Posix);
    }
    }
    return {};
}

SettingsLocation SettingsLocationFor(HostSystem system, const UserEnvironment &environment) {
    switch (system) {
    case HostSystem::Linux: {
        // As Qt finds it: a relative XDG_CONFIG_HOME counts from the working folder, and
        // without a home the root stands in.
        std::string base = !environment.XdgConfigHome.empty() ? environment.XdgConfigHome
                                                              : environment.Home + "/.config";
        // A relative base stays relative: "cfg//" gives "cfg/Bovanti/Quarn.conf". With both
        // variables empty the base is "/.config", so unlike the data folder this rule still gives
        // a path.
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        return {SettingsLocation::Store::IniFile,
                base + "/" + kOrganization + "/" + kApplication + ".conf"};
    }
    case HostSystem::Windows:
        return {SettingsLocation::Store::Registry,
                std::string("Software\\") + kOrganization + "\\" + kApplication};
    case HostSystem::MacOS:
        // Qt's domain for an organization without a domain name: "com." + the name in lower
        // case, then the application's name as it is.
        return {SettingsLocation::Store::Preferences, "com.bovanti." + std::string(kApplication)};
    }
    return {};
}

UserEnvironment HostEnvironment() {
    UserEnvironment environment;
    environment.Home = Getenv("HOME");
    environment.XdgDataHome = Getenv("XDG_DATA_HOME");
    environment.XdgConfigHome = Getenv("XDG_CONFIG_HOME");
#ifdef _WIN32
    // The shell's answer is the one Qt takes; the variable only stands in.
    PWSTR folder = nullptr;
    // The shell allocates the text, and the caller frees it with CoTaskMemFree whether the call
    // succeeded or not; null is allowed there. KF_FLAG_DONT_VERIFY asks for the path without
    // checking that the folder exists.
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder) ==
            S_OK &&
        folder != nullptr)
        environment.RoamingAppData = Utf8FromWide(folder);
    ::CoTaskMemFree(folder);
    if (environment.RoamingAppData.empty())
        environment.RoamingAppData = Getenv("APPDATA");
#endif
    return environment;
}

std::optional<std::string> ReadStoredSetting(const SettingsLocation &location,
                                             const std::string &group, const std::string &key) {
#if defined(_WIN32)
    if (location.Kind != SettingsLocation::Store::Registry)
        return std::nullopt;
    const std::wstring subkey = WideFromUtf8(location.Where + "\\" + group);
    const std::wstring name = WideFromUtf8(key);
    // QSettings keeps whole numbers as REG_DWORD (REG_QWORD when large) and text as REG_SZ.
    DWORD type = 0;
    DWORD size = 0;
    const DWORD accepted = RRF_RT_REG_SZ | RRF_RT_REG_DWORD | RRF_RT_REG_QWORD;
    // Without a buffer the call reports only the type and the size in bytes, which choose the
    // branch below. A value of a type not accepted makes it fail.
    if (::RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), accepted, &type, nullptr,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type == REG_DWORD || type == REG_QWORD) {
        unsigned long long number = 0;
        // The first call left the stored value's size here, so it is set again to the room in
        // number.
        size = sizeof number;
        if (::RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(),
                           RRF_RT_REG_DWORD | RRF_RT_REG_QWORD, &type, &number,
                           &size) != ERROR_SUCCESS)
            return std::nullopt;
        // The type is the one the second call reported. The number is unsigned, so a REG_DWORD of
        // 0xFFFFFFFF reads as "4294967295", not "-1".
        if (type == REG_DWORD)
            number &= 0xFFFFFFFFull;
        return std::to_string(number);
    }
    // "abc" stored with its terminator is 8 bytes, so 5 characters are made and 10 bytes offered.
    // If the value has outgrown that since the first call, the next one fails and nothing is
    // returned.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, &type,
                       text.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // size now counts the bytes written, terminator included: 8 bytes leave 4 characters, and the
    // loop drops the null at the end.
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return Utf8FromWide(text);
#elif defined(__APPLE__)
    // Not compiled in this workplace's builds: kept to the few calls Qt's own reader makes.
    if (location.Kind != SettingsLocation::Store::Preferences)
        return std::nullopt;
    // Each string made here belongs to this function and is released at the end; null comes back
    // when the bytes are not valid UTF-8.
    auto cfText = [](const std::string &text) {
        return ::CFStringCreateWithBytes(
            kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(text.data()),
            static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
    };
    CFStringRef domain = cfText(location.Where);
    CFStringRef name = cfText(group + "." + key);
    std::optional<std::string> result;
    if (domain != nullptr && name != nullptr) {
        CFPropertyListRef value = ::CFPreferencesCopyValue(name, domain, kCFPreferencesCurrentUser,
                                                           kCFPreferencesAnyHost);
        if (value != nullptr) {
            if (::CFGetTypeID(value) == ::CFStringGetTypeID()) {
                const auto text = static_cast<CFStringRef>(value);
                // Room for the longest UTF-8 form of the text plus its terminator; the resize
                // below cuts off what was not used.
                const CFIndex most = ::CFStringGetMaximumSizeForEncoding(::CFStringGetLength(text),
                                                                         kCFStringEncodingUTF8) +
                                     1;
                std::string bytes(static_cast<std::size_t>(most), '\0');
                if (::CFStringGetCString(text, bytes.data(), most, kCFStringEncodingUTF8)) {
                    bytes.resize(std::char_traits<char>::length(bytes.c_str()));
                    result = bytes;
                }
            } else if (::CFGetTypeID(value) == ::CFNumberGetTypeID() &&
                       !::CFNumberIsFloatType(static_cast<CFNumberRef>(value))) {
                long long number = 0;
                // The call gives false when the number does not fit a long long without loss, and
                // the result then stays empty.
                if (::CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberLongLongType,
                                       &number))
                    result = std::to_string(number);
            }
            ::CFRelease(value);
        }
    }
    // CFRelease must not be given null, and one string may exist without the other.
    if (name != nullptr)
        ::CFRelease(name);
    if (domain != nullptr)
        ::CFRelease(domain);
    return result;
#else
    (void)location;
    (void)group;
    (void)key;
    return std::nullopt;
#endif
}

} // namespace quarn::platform
