#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace quarn::platform {

// The file operations of the core, one face on every system. Paths are UTF-8 (on Windows they
// go to the system's UTF-16 calls); files are always opened in binary mode, so that bytes such
// as CR, LF and Ctrl+Z pass unchanged. Files are plain descriptors (int), as the C library of
// each system has them. Functions that can fail return 0 or the reason as an errno value, so
// that one set of texts (strerror) reports the failures of every system.

// Socket: a local (Unix-domain) socket, which only POSIX systems put in folders.
enum class FileKind { Missing, Regular, Folder, Link, Socket, Other };

struct FileStatus {
    FileKind Kind = FileKind::Missing;
    std::uint64_t Size = 0;
    // Owner, group and permission bits on POSIX systems; 0 on Windows, which has no such
    // rule for the files this program writes.
    unsigned long Owner = 0;
    unsigned long Group = 0;
    unsigned Mode = 0;
};

// The status of the file at path; with followLinks false a symbolic link (on Windows any
// reparse point) is reported as a Link. A missing file gives ENOENT.
int StatusOf(const std::string &path, FileStatus &status, bool followLinks);
// The status of an open file.
int StatusOfOpen(int fd, FileStatus &status);

// Opens a file for reading. On POSIX the open does not wait for a writer (a FIFO) and does not
// make the file the controlling terminal; call ReadyToRead once the status was checked.
int OpenForReading(const std::string &path, int &fd);
void ReadyToRead(int fd);
// Reads up to size bytes: the count (0 at the end), or -1 with errno set. Retries when
// interrupted.
long ReadSome(int fd, char *buffer, std::size_t size);
// Writes all bytes.
int WriteAll(int fd, const char *bytes, std::size_t size);
// Puts what was written on the disk (fsync; FlushFileBuffers on Windows).
int FlushToDisk(int fd);
int CloseFile(int fd);
// A C stream over the descriptor, which it then owns ("wb", "rb").
std::FILE *StreamOf(int fd, const char *mode);

// Creates a new empty file ".quarn-" + six random characters in the folder, for this user only
// until KeepAttributes says otherwise; path receives its path.
int CreateTemporaryFile(const std::string &folder, int &fd, std::string &path);
// Creates the file only when nothing holds the name (not following a link there).
int CreateNewFile(const std::string &path, int &fd);
// Opens a file for writing at its end, creating it when missing (mode 0666 less the umask on
// POSIX). Only a regular file is opened (EINVAL for anything else, a FIFO or a device).
int OpenForAppending(const std::string &path, int &fd);
// Gives the file the name of another, replacing that file in one step (a rename; on Windows
// MoveFileEx with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH).
// (Not named ReplaceFile: windows.h makes that name a macro.)
int RenameOver(const std::string &from, const std::string &to);
// Gives the file a second name, failing with EEXIST when the name is taken. Windows: ENOSYS
// (the caller writes the file again under CreateNewFile instead).
int LinkFile(const std::string &existing, const std::string &name);
int RemoveFile(const std::string &path);
// Creates one folder (for this user alone on POSIX: mode 0700); EEXIST when something is there.
int MakeFolder(const std::string &path);
// The names in the folder, "." and ".." left out.
int ListFolder(const std::string &folder, std::vector<std::string> &names);
// Puts the folder's entries (a rename in it) on the disk. Windows has no such call and needs
// none for this: MOVEFILE_WRITE_THROUGH already waits for the rename; nothing is done there.
void SyncFolder(const std::string &folder);

// Why the user may not replace the contents of the existing file (an errno), or 0 when they
// may. POSIX: permission bits that forbid writing to everyone count also for the superuser
// (such a file is read-only on purpose), then access(W_OK). Windows: the read-only attribute.
int ReplaceRefusal(const std::string &path, const FileStatus &status);
// Gives a temporary file what the file it replaces had: on POSIX its owner and group where
// allowed and its permission bits, or for a new file the bits the umask leaves of 0666.
// Windows: nothing (the new file takes its folder's access rules, as any new file there).
void KeepAttributes(int fd, const FileStatus *replaced);

// Where a save to path must go once the symbolic links on the way are followed (also to a file
// not yet there), stopping after 40 as the system does. On POSIX every link the path passes
// through counts, part by part: a folder link anywhere in it, the links in a link's own target,
// and ".." after a link, taken from where the link leads. POSIX systems also refuse a link
// that belongs to another user in a sticky folder others may write to (everyone, or its
// group), unless the folder's owner owns it: the protected-symlinks rule, applied whether or
// not the system has it on, to every link on the way. Windows: links are not followed (a link
// is replaced like a file; symbolic links there are rare and need privileges to make).
struct LinkResolution {
    int Error = 0;           // why the links could not be followed (an errno)
    std::string Path;        // where they lead, when Error is 0 and ForeignLink empty; a path
                             // without links stays as written
    std::string ForeignLink; // a link refused by the rule above, as the walk reached it
    unsigned long ForeignLinkOwner = 0; // the user id that owns it
    std::string ForeignLinkOwnerName;   // that user's name; empty when the system has none
};
LinkResolution ResolveLinks(const std::string &path);

// Whether the two paths name one file, so that writing to one replaces the other. When both
// exist: the same file (device and inode on POSIX, the volume's serial number and the file's
// index on Windows), so a hard link or a link to it counts. Otherwise: the same place, each
// path made absolute from the working folder with its "." and ".." parts taken out; on POSIX
// every symbolic link on the way followed first (also a link to a file not yet there); on
// Windows letter case aside, or the same existing folder and the same name.
bool IsSameFile(const std::string &a, const std::string &b);

// An exclusive lock for every program that works in the folder, held while the object lives.
// POSIX: flock on the folder itself. Windows: LockFileEx on the file ".backup-lock" in the
// folder (a folder cannot be locked there). Where no lock can be had, the work goes on
// without one.
class FolderLock {
public:
    explicit FolderLock(const std::string &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    std::intptr_t handle_ = -1; // a descriptor on POSIX, a HANDLE on Windows
};

// The local time of the moment; false when the system cannot say.
bool LocalTime(std::time_t moment, std::tm &local);
// The same moment as UTC (gmtime_r / gmtime_s); false when the system cannot express it.
bool UtcTime(std::time_t moment, std::tm &utc);

} // namespace quarn::platform
