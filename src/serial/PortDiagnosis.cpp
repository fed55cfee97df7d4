#include "PortDiagnosis.h"

#include "ComThread.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace quarn {

namespace {

std::string UserNameOf(uid_t uid) {
    if (const passwd *entry = ::getpwuid(uid); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    return std::to_string(uid);
}

std::string GroupNameOf(gid_t gid) {
    if (const group *entry = ::getgrgid(gid); entry != nullptr && entry->gr_name != nullptr)
        return entry->gr_name;
    return std::to_string(gid);
}

// Member of the group by the group database (primary group or listed member).
bool ListedInGroup(gid_t gid, const std::string &user) {
    if (const passwd *entry = ::getpwnam(user.c_str()); entry != nullptr && entry->pw_gid == gid)
        return true;
    const group *entry = ::getgrgid(gid);
    if (entry == nullptr)
        return false;
    for (char **member = entry->gr_mem; member != nullptr && *member != nullptr; ++member)
        if (user == *member)
            return true;
    return false;
}

bool ProcessHasGroup(gid_t gid) {
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

std::string PermissionText(const std::string &path, const DeviceFacts &facts) {
    std::string text = path + ": permission denied.";
    if (facts.GroupName.empty() || !facts.GroupCanWrite || facts.GroupName == "root") {
        return text + " Only " + (facts.OwnerName.empty() ? "its owner" : facts.OwnerName) +
               " may open it; ask the administrator for a udev rule that gives the device to "
               "the group dialout.";
    }
    const std::string user = facts.UserName.empty() ? "$USER" : facts.UserName;
    if (facts.UserInGroup && !facts.SessionHasGroup) {
        return text + " User " + user + " is in group " + facts.GroupName +
               ", but this session started before that: log out and in again (or restart).";
    }
    return text + " The device belongs to group " + facts.GroupName + ", which user " + user +
           " is not in. Join it with \"sudo usermod -aG " + facts.GroupName + " " + user +
           "\", then log out and in again.";
}

} // namespace

DeviceFacts PortDiagnosis::ProbeDevice(const std::string &path) {
    DeviceFacts facts;
    facts.UserName = UserNameOf(::getuid());
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return facts;
    facts.Exists = true;
    facts.CharacterDevice = S_ISCHR(info.st_mode);
    facts.OwnerName = UserNameOf(info.st_uid);
    facts.GroupName = GroupNameOf(info.st_gid);
    facts.GroupCanWrite = (info.st_mode & S_IRGRP) != 0 && (info.st_mode & S_IWGRP) != 0;
    facts.UserInGroup = ListedInGroup(info.st_gid, facts.UserName);
    facts.SessionHasGroup = ProcessHasGroup(info.st_gid);
    if (facts.CharacterDevice) {
        // Only a look: a node we may open without waiting, closed at once.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            termios tio{};
            facts.Terminal = ::tcgetattr(fd, &tio) == 0;
            ::close(fd);
        } else {
            // Cannot look inside; the usual serial nodes are terminals.
            facts.Terminal = true;
        }
    }
    return facts;
}

std::string PortDiagnosis::Explain(const std::string &path, int systemError,
                                   const DeviceFacts &facts) {
    if (path.empty())
        return "No device is set for this port.";
    switch (systemError) {
    case ENOENT:
        return path + ": no such device. Is the cable plugged in? A USB cable appears as "
                      "/dev/ttyUSB0 or /dev/ttyACM0 when it is.";
    case EACCES:
    case EPERM:
        return PermissionText(path, facts);
    case EBUSY:
    case EWOULDBLOCK:
        return path + ": busy. Another program holds it (a terminal program, ModemManager or a "
                      "second Quarn); close that program, then choose the port again.";
    case ENXIO:
    case ENODEV:
    case EIO:
        return path + ": no hardware answers behind this device (an unplugged adapter, or a "
                      "serial port the computer does not have). Choose the cable's device.";
    default:
        break;
    }
    if (!facts.Exists && systemError == 0)
        return path + ": no such device. Is the cable plugged in?";
    if (systemError == ENOTTY || systemError == EISDIR || systemError == EINVAL ||
        (facts.Exists && (!facts.CharacterDevice || !facts.Terminal))) {
        return path + ": not a serial device. Choose the cable's device (usually /dev/ttyUSB0).";
    }
    if (systemError != 0)
        return path + ": " + std::system_category().message(systemError) + ".";
    return path + ": the device refused the line settings.";
}

std::string PortDiagnosis::StatusText(const std::string &componentText, const std::string &path,
                                      int systemError, const DeviceFacts &facts) {
    if (path.empty() && systemError == 0)
        return componentText;
    return componentText + " " + Explain(path, systemError, facts);
}

std::string PortDiagnosis::StatusText(const TComThread &port) {
    // A port that did not open is explained by its opening; "Com not initialized." from a
    // later write says less.
    if (port.OpenError().empty())
        return port.PortError();
    if (port.PortDevice().empty())
        return port.OpenError();
    return StatusText(port.OpenError(), port.PortDevice(), port.PortSystemError(),
                      ProbeDevice(port.PortDevice()));
}

} // namespace quarn
