/*
 * Collects what a POSIX system knows about a device node. ProbeDevice starts from stat, turns the
 * ids into names, compares the group database with the groups this process carries, and briefly
 * opens a character device to see whether it is a terminal. The helpers copy names out at once,
 * since the database calls return storage that later calls may overwrite.
 */
#include "PortDiagnosis.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace quarn {

namespace {

std::string UserNameOf(uid_t uid) {
    if (const passwd *entry = ::getpwuid(uid); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    // An id without an entry is shown as its number, so the name is not left empty.
    return std::to_string(uid);
}

std::string GroupNameOf(gid_t gid) {
    if (const group *entry = ::getgrgid(gid); entry != nullptr && entry->gr_name != nullptr)
        return entry->gr_name;
    return std::to_string(gid);
}

// Member of the group by the group database (primary group or listed member).
bool ListedInGroup(gid_t gid, const std::string &user) {
    // The primary group is checked apart because the member list often omits users who have it
    // that way.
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
    // POSIX lets getgroups leave out the effective group, hence the separate check.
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

} // namespace

DeviceFacts PortDiagnosis::ProbeDevice(const std::string &path) {
    DeviceFacts facts;
    facts.UserName = UserNameOf(::getuid());
    struct stat info {};
    // When stat fails, only UserName is filled and Exists stays false.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return facts;
    facts.Exists = true;
    facts.CharacterDevice = S_ISCHR(info.st_mode);
    facts.OwnerName = UserNameOf(info.st_uid);
    facts.GroupName = GroupNameOf(info.st_gid);
    // Needs both bits, as a port is opened for reading and writing: 0660 passes, 0620 does not.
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

} // namespace quarn
