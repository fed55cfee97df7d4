/*
 * Lists the COM ports of a Windows machine from two sources. The registry's serial device map
 * decides which ports exist and in what order; the device setup database then adds name, maker,
 * USB id and service to those ports, matched by upper-case port name. Reading the system and
 * shaping the result are separate steps: the functions that build and fill the entries work on
 * plain values and make no system calls. A source that cannot be read yields an empty list or map,
 * so a scan without setup data still returns the bare ports.
 */
#include "SerialPortListWin32.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <setupapi.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace quarn {

namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The number of a port named COMn; none for any other name.
std::optional<unsigned long> ComNumber(const std::string &name) {
    // Four characters are COM and one digit; twelve are COM and nine digits, whose largest value,
    // 999999999, still fits a 32-bit unsigned long in stoul().
    if (name.size() < 4 || name.size() > 12 || Upper(name.substr(0, 3)) != "COM" ||
        !std::all_of(name.begin() + 3, name.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    return std::stoul(name.substr(3));
}

// Puts COM9 before COM10, numbered ports before other names, and compares the other names without
// regard to case.
bool PortOrder(const std::string &a, const std::string &b) {
    const auto numberA = ComNumber(a);
    const auto numberB = ComNumber(b);
    if (numberA && numberB) {
        return *numberA < *numberB;
    }
    if (numberA || numberB) {
        return numberA.has_value();
    }
    return Upper(a) < Upper(b);
}

std::string TrimmedName(std::string text) {
    // Trailing zero characters go as well, since registry text may include its terminator in the
    // length.
    while (!text.empty() &&
           (text.back() == '\0' || std::isspace(static_cast<unsigned char>(text.back())) != 0)) {
        text.pop_back();
    }
    const auto first = std::find_if(text.begin(), text.end(),
                                    [](unsigned char c) { return std::isspace(c) == 0; });
    return std::string(first, text.end());
}

// The text after "\Device\": Serial0, VCP0.
std::string DeviceObjectName(const std::string &name) {
    const std::string prefix = "\\DEVICE\\";
    // Compared in upper case, so "\Device\VCP0" and "\DEVICE\VCP0" both give VCP0. A name without
    // the prefix comes back whole.
    if (Upper(name.substr(0, prefix.size())) == prefix) {
        return name.substr(prefix.size());
    }
    return name;
}

std::string Hex4(const std::string &text, std::size_t at) {
    // Keeps substr() inside the text: for "VID_04" and position 4, 8 exceeds the size 6 and the
    // result is empty.
    if (at + 4 > text.size()) {
        return {};
    }
    std::string digits = text.substr(at, 4);
    if (!std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return {};
    }
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return digits;
}

// --- what the system says -------------------------------------------------------------------

std::string Narrow(const wchar_t *text, std::size_t length) {
    // WideCharToMultiByte() treats a length of 0 as an error, so empty text is answered here.
    if (length == 0) {
        return {};
    }
    // The first call measures the UTF-8 length and the second fills the string. A failed
    // measurement gives 0 and so an empty result.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                            nullptr, nullptr);
    std::string result(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    if (bytes > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), bytes,
                              nullptr, nullptr);
    }
    return result;
}

// The first string of a REG_SZ or REG_MULTI_SZ buffer.
std::string FirstString(const std::vector<wchar_t> &buffer) {
    // Without a terminator the search stops at the buffer's end, and the whole buffer is taken.
    const auto end = std::find(buffer.begin(), buffer.end(), L'\0');
    return Narrow(buffer.data(), static_cast<std::size_t>(end - buffer.begin()));
}

std::vector<DeviceMapValue> ReadDeviceMap() {
    std::vector<DeviceMapValue> values;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                        &key) != ERROR_SUCCESS) {
        return values; // no serial port has ever been present
    }
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                           &longestName, &longestData, nullptr, nullptr) == ERROR_SUCCESS) {
        // The longest name is reported in characters without its terminator, hence the extra
        // element.
        std::vector<wchar_t> name(longestName + 1);
        // The longest data is reported in bytes: "COM3" with its terminator is 10 bytes, giving 5
        // elements plus a spare one that stays zero.
        std::vector<wchar_t> data(longestData / sizeof(wchar_t) + 1);
        for (DWORD index = 0; index < count; ++index) {
            // Both sizes are overwritten by the call with what it used, so they must be set again
            // for each value.
            DWORD nameLength = static_cast<DWORD>(name.size());
            DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            DWORD type = 0;
            // Wipes the previous value, whose tail could otherwise follow a shorter one stored
            // without a terminator.
            std::fill(data.begin(), data.end(), L'\0');
            if (::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                reinterpret_cast<BYTE *>(data.data()),
                                &dataBytes) != ERROR_SUCCESS ||
                type != REG_SZ) {
                continue;
            }
            values.push_back({Narrow(name.data(), nameLength), FirstString(data)});
        }
    }
    ::RegCloseKey(key);
    return values;
}

std::string DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA &device, DWORD property) {
    DWORD bytes = 0;
    ::SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, nullptr, 0, &bytes);
    // The call above has no buffer and is there for the size alone, so its result is not looked
    // at; the size stays 0 for a property the device lacks.
    if (bytes == 0) {
        return {};
    }
    // The two spare elements make up for an odd byte count and leave a closing zero.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 2, L'\0');
    if (!::SetupDiGetDeviceRegistryPropertyW(
            set, &device, property, nullptr, reinterpret_cast<BYTE *>(buffer.data()),
            static_cast<DWORD>(buffer.size() * sizeof(wchar_t)), nullptr)) {
        return {};
    }
    return FirstString(buffer);
}

std::string PortNameOf(HDEVINFO set, SP_DEVINFO_DATA &device) {
    HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // This function reports failure as INVALID_HANDLE_VALUE, not as a null key.
    if (key == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::vector<wchar_t> buffer(64, L'\0');
    // One element is held back, so a zero ends the text however it was stored. A name too long for
    // the rest makes the query fail and comes back empty.
    DWORD bytes = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    DWORD type = 0;
    std::string name;
    if (::RegQueryValueExW(key, L"PortName", nullptr, &type,
                           reinterpret_cast<BYTE *>(buffer.data()), &bytes) == ERROR_SUCCESS &&
        type == REG_SZ) {
        name = FirstString(buffer);
    }
    ::RegCloseKey(key);
    return name;
}

// The devices of the Ports class ({4D36E978-E325-11CE-BFC1-08002BE10318}) that are present.
std::map<std::string, PortDetails> ReadPortDetails() {
    static const GUID kPortsClass = {
        0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
    std::map<std::string, PortDetails> details;
    HDEVINFO set = ::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) {
        return details;
    }
    SP_DEVINFO_DATA device{};
    // The size must be set before the first enumeration call, which fails without it.
    device.cbSize = sizeof device;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        const std::string port = TrimmedName(PortNameOf(set, device));
        // A device without a port name could not be matched to an entry.
        if (port.empty()) {
            continue;
        }
        // The upper-case key is what AddPortDetails() looks up. If two devices claim one port
        // name, the later one overwrites the earlier.
        PortDetails &entry = details[Upper(port)];
        entry.FriendlyName = DeviceProperty(set, device, SPDRP_FRIENDLYNAME);
        entry.Maker = DeviceProperty(set, device, SPDRP_MFG);
        entry.HardwareId = DeviceProperty(set, device, SPDRP_HARDWAREID);
        entry.Service = DeviceProperty(set, device, SPDRP_SERVICE);
    }
    ::SetupDiDestroyDeviceInfoList(set);
    return details;
}

} // namespace

std::vector<SerialPortEntry> ComPortsFromDeviceMap(const std::vector<DeviceMapValue> &values) {
    std::vector<std::pair<std::string, std::string>> ports; // port name, device object
    for (const DeviceMapValue &value : values) {
        const std::string port = TrimmedName(value.Data);
        // A slash or backslash would break the path built below, from which AddPortDetails() takes
        // the port name back. Of names that differ in case alone, the first is kept.
        if (port.empty() || port.find_first_of("\\/") != std::string::npos ||
            std::any_of(ports.begin(), ports.end(),
                        [&port](const auto &known) { return Upper(known.first) == Upper(port); })) {
            continue;
        }
        ports.emplace_back(port, DeviceObjectName(TrimmedName(value.Name)));
    }
    // A stable sort keeps the device map's order for names that compare equal, such as COM1 and
    // COM01.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const auto &a, const auto &b) { return PortOrder(a.first, b.first); });
    std::vector<SerialPortEntry> entries;
    for (const auto &[port, object] : ports) {
        SerialPortEntry entry;
        // The device prefix is what lets ports above COM9 be opened.
        entry.Path = "\\\\.\\" + port;
        // The object name stands in as driver until AddPortDetails() finds a service name.
        entry.Driver = object;
        entries.push_back(entry);
    }
    return entries;
}

void AddPortDetails(std::vector<SerialPortEntry> &entries,
                    const std::map<std::string, PortDetails> &byPortName) {
    for (SerialPortEntry &entry : entries) {
        // Takes COM3 from "\\.\COM3". Without a backslash rfind() gives npos, and adding 1 wraps
        // to 0, so the whole path is used.
        const std::string port = Upper(entry.Path.substr(entry.Path.rfind('\\') + 1));
        const auto found = byPortName.find(port);
        if (found == byPortName.end()) {
            continue;
        }
        const PortDetails &details = found->second;
        entry.Product = TrimmedName(details.FriendlyName);
        const std::string maker = TrimmedName(details.Maker);
        // Text in parentheses, such as "(Standard port types)", is a generic label and not a
        // maker.
        if (!maker.empty() && maker.front() != '(') {
            entry.Maker = maker;
        }
        entry.UsbId = UsbIdFromHardwareId(details.HardwareId);
        if (const std::string service = TrimmedName(details.Service); !service.empty()) {
            entry.Driver = service;
        }
    }
}

// Turns "USB\VID_1A2B&PID_3C4D" into "1a2b:3c4d". The result is empty unless both marks are there,
// each followed by four hex digits, so a port that is not on USB gets no id.
std::string UsbIdFromHardwareId(const std::string &hardwareId) {
    const std::string upper = Upper(hardwareId);
    const std::size_t vid = upper.find("VID_");
    const std::size_t pid = upper.find("PID_");
    if (vid == std::string::npos || pid == std::string::npos) {
        return {};
    }
    const std::string vendor = Hex4(upper, vid + 4);
    const std::string product = Hex4(upper, pid + 4);
    if (vendor.empty() || product.empty()) {
        return {};
    }
    return vendor + ":" + product;
}

std::vector<SerialPortEntry> SerialPortList::Scan() {
    std::vector<SerialPortEntry> entries = ComPortsFromDeviceMap(ReadDeviceMap());
    // Details can add to an entry but not create one: a port known to the setup database alone,
    // such as a printer port, stays out of the list.
    AddPortDetails(entries, ReadPortDetails());
    return entries;
}

} // namespace quarn
