#include "Files.h"

#include "Paths.h"
#include "WindowsText.h"

#include <cerrno>
#include <cstring>
#include <deque>

#ifdef _WIN32
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quarn::platform {

#ifdef _WIN32

// ---- Windows ----------------------------------------------------------------------------------

namespace {

// The link test comes first because a link to a folder carries the directory attribute as well.
FileKind KindOfAttributes(DWORD attributes, bool followLinks) {
    if (!followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return FileKind::Link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileKind::Folder;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return FileKind::Other;
    return FileKind::Regular;
}

// Call this right after the failed call, since another Win32 call may overwrite the thread's last
// error.
int LastError() {
    return ErrnoFromWin32(::GetLastError());
}

// Six characters for a temporary name; unpredictable enough that two programs (or two
// threads) do not try the same names in step.
std::string RandomSuffix() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static volatile LONG counter = 0;
    LARGE_INTEGER ticks{};
    ::QueryPerformanceCounter(&ticks);
    // The process id fills the upper half and the counter is added into the top 16 bits, so two
    // calls within the same tick still start from different states.
    unsigned long long state =
        static_cast<unsigned long long>(ticks.QuadPart) ^
        (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^
        (static_cast<unsigned long long>(::InterlockedIncrement(&counter)) << 48) ^
        ::GetTickCount64();
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        // The shifts spread differences in the high bits over the whole number before a letter is
        // picked. The divisor is 62, as sizeof also counts the closing null character.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        suffix += letters[state % (sizeof letters - 1)];
    }
    return suffix;
}

} // namespace

// The status is reset first, so a failure leaves default values and not those of an earlier file.
// Owner, Group and Mode are not filled in on Windows.
int StatusOf(const std::string &path, FileStatus &status, bool followLinks) {
    status = {};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data))
        return LastError();
    status.Kind = KindOfAttributes(data.dwFileAttributes, followLinks);
    // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
    status.Size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return 0;
}

int StatusOfOpen(int fd, FileStatus &status) {
    status = {};
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0)
        return errno;
    if ((st.st_mode & _S_IFMT) == _S_IFREG)
        status.Kind = FileKind::Regular;
    else if ((st.st_mode & _S_IFMT) == _S_IFDIR)
        status.Kind = FileKind::Folder;
    else
        status.Kind = FileKind::Other;
    status.Size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int OpenForReading(const std::string &path, int &fd) {
    // Binary mode keeps CR LF and Ctrl+Z as they are in the file, and _O_NOINHERIT keeps child
    // processes from holding it open.
    fd = ::_wopen(WideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd >= 0)
        return 0;
    // Kept now, because the status call below may change errno.
    const int err = errno;
    // Windows refuses to open a folder as a file with "access denied"; say what it is.
    FileStatus status;
    if (err == EACCES && StatusOf(path, status, true) == 0 && status.Kind == FileKind::Folder)
        return EISDIR;
    return err;
}

// The Windows open above already gives a descriptor whose reads wait, so there is nothing to
// switch back.
void ReadyToRead(int) {}

// _read returns an int, so one call asks for at most 0x40000000 bytes, a count that fits. The
// result may be less than asked for, 0 is the end of the file and -1 leaves the reason in errno.
long ReadSome(int fd, char *buffer, std::size_t size) {
    const unsigned most = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    return ::_read(fd, buffer, most);
}

int WriteAll(int fd, const char *bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t left = size - done;
        // Larger buffers go out in pieces: 3 GiB takes three full writes of 1 GiB each.
        const unsigned chunk = left > 0x40000000u ? 0x40000000u : static_cast<unsigned>(left);
        const int n = ::_write(fd, bytes + done, chunk);
        if (n < 0)
            return errno;
        // Without this a write that takes nothing would repeat forever.
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Works below the C stream, so text still in a FILE buffer must be flushed with fflush first.
// Windows also needs the file to be open for writing.
int FlushToDisk(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
    return ::FlushFileBuffers(handle) ? 0 : LastError();
}

int CloseFile(int fd) {
    return ::_close(fd) == 0 ? 0 : errno;
}

// On success the stream owns the descriptor and fclose closes it, so CloseFile must not be called
// as well. On a null result the descriptor is still the caller's.
std::FILE *StreamOf(int fd, const char *mode) {
    return ::_fdopen(fd, mode);
}

int CreateTemporaryFile(const std::string &folder, int &fd, std::string &path) {
    const std::string where = folder.empty() ? "." : folder;
    // Starts as EEXIST so that the loop is entered. Only a name already taken leads to another
    // try; a different error, such as a missing folder, ends it at once.
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        path = JoinPath(where, ".quarn-" + RandomSuffix());
        fd =
            ::_wopen(WideFromUtf8(path).c_str(),
                     _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        err = fd >= 0 ? 0 : errno;
    }
    if (err != 0)
        path.clear();
    return err;
}

// _O_EXCL makes the call fail with EEXIST when the name is taken, so an existing file is never
// opened or emptied.
int CreateNewFile(const std::string &path, int &fd) {
    fd = ::_wopen(WideFromUtf8(path).c_str(),
                  _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    return fd >= 0 ? 0 : errno;
}

int OpenForAppending(const std::string &path, int &fd) {
    fd = ::_wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
    if (fd >= 0)
        return 0;
    const int err = errno;
    FileStatus status;
    if (err == EACCES && StatusOf(path, status, true) == 0 && status.Kind == FileKind::Folder)
        return EISDIR;
    return err;
}

// Copying is not allowed by these flags, so a move to another volume fails instead of becoming a
// slow copy; the temporary file has to be on the target's volume.
int RenameOver(const std::string &from, const std::string &to) {
    return ::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastError();
}

// ENOSYS lets a caller tell that hard links are not offered here from a link that failed.
int LinkFile(const std::string &, const std::string &) {
    return ENOSYS;
}

int RemoveFile(const std::string &path) {
    return ::DeleteFileW(WideFromUtf8(path).c_str()) ? 0 : LastError();
}

int MakeFolder(const std::string &path) {
    return ::CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr) ? 0 : LastError();
}

int ListFolder(const std::string &folder, std::vector<std::string> &names) {
    names.clear();
    WIN32_FIND_DATAW item{};
    const HANDLE find =
        ::FindFirstFileW(WideFromUtf8(JoinPath(folder.empty() ? "." : folder, "*")).c_str(), &item);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Nothing matching the pattern counts as an empty folder, not as an error.
        return error == ERROR_FILE_NOT_FOUND ? 0 : ErrnoFromWin32(error);
    }
    do {
        const std::wstring name = item.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(Utf8FromWide(name));
    } while (::FindNextFileW(find, &item));
    ::FindClose(find);
    return 0;
}

void SyncFolder(const std::string &) {
    // No such call on Windows: a folder cannot be flushed, and MoveFileEx with
    // MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk.
}

int ReplaceRefusal(const std::string &path, const FileStatus &) {
    // A path that does not exist gives INVALID_FILE_ATTRIBUTES, which has all bits set, so it is
    // ruled out before the read-only bit is tested.
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return EACCES;
    return 0;
}

void KeepAttributes(int, const FileStatus *) {
    // Windows has no owner and mode rule for these files: the new file takes the access rules
    // of its folder, as any file created there.
}

LinkResolution ResolveLinks(const std::string &path) {
    LinkResolution result;
    result.Path = path;
    return result;
}

namespace {

// The volume and index of an existing file or folder; false when it cannot be opened.
bool FileIdOf(const std::string &path, BY_HANDLE_FILE_INFORMATION &info) {
    const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    return known;
}

bool SameId(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// The absolute path, its "." and ".." parts taken out; as written when the system cannot say.
std::wstring FullPathOf(const std::string &path) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return wide;
    full.resize(length);
    return full;
}

} // namespace

bool IsSameFile(const std::string &a, const std::string &b) {
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    if (FileIdOf(a, first) && FileIdOf(b, second))
        return SameId(first, second);
    const std::wstring fullA = FullPathOf(a), fullB = FullPathOf(b);
    if (::_wcsicmp(fullA.c_str(), fullB.c_str()) == 0)
        return true;
    // A file not there yet: the same name in one folder, however the folder is named.
    const std::string nameA = FileNameOf(a), nameB = FileNameOf(b);
    if (nameA.empty() || ::_wcsicmp(WideFromUtf8(nameA).c_str(), WideFromUtf8(nameB).c_str()) != 0)
        return false;
    const std::string folderA = FolderOf(a), folderB = FolderOf(b);
    return FileIdOf(folderA.empty() ? "." : folderA, first) &&
           FileIdOf(folderB.empty() ? "." : folderB, second) && SameId(first, second);
}

// Locks one byte of a hidden file inside the folder and waits until other holders let go. The lock
// file stays behind for the next user. When the file cannot be opened or locked the constructor
// just returns, so the caller goes on without the lock.
FolderLock::FolderLock(const std::string &folder) {
    const HANDLE file = ::CreateFileW(WideFromUtf8(JoinPath(folder, ".backup-lock")).c_str(),
                                      GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED at{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
        ::CloseHandle(file);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

FolderLock::~FolderLock() {
    if (handle_ == -1)
        return;
    const auto file = reinterpret_cast<HANDLE>(handle_);
    // The zeroed offset and the length of 1 must match the range locked in the constructor.
    OVERLAPPED at{};
    ::UnlockFileEx(file, 0, 1, 0, &at);
    ::CloseHandle(file);
}

// Fills the caller's struct, so threads do not share a static result. False when the moment cannot
// be converted.
bool LocalTime(std::time_t moment, std::tm &local) {
    return ::localtime_s(&local, &moment) == 0;
}

bool UtcTime(std::time_t moment, std::tm &utc) {
    return ::gmtime_s(&utc, &moment) == 0;
}

#else

// ---- POSIX (Linux, macOS) ---------------------------------------------------------------------

namespace {

// S_ISLNK can only hold for a result of lstat, since stat and fstat report what a link leads to.
// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100644
// becomes 0644.
FileStatus StatusOfStat(const struct stat &st) {
    FileStatus status;
    if (S_ISLNK(st.st_mode))
        status.Kind = FileKind::Link;
    else if (S_ISREG(st.st_mode))
        status.Kind = FileKind::Regular;
    else if (S_ISDIR(st.st_mode))
        status.Kind = FileKind::Folder;
    else if (S_ISSOCK(st.st_mode))
        status.Kind = FileKind::Socket;
    else
        status.Kind = FileKind::Other;
    status.Size = static_cast<std::uint64_t>(st.st_size);
    status.Owner = st.st_uid;
    status.Group = st.st_gid;
    status.Mode = st.st_mode & 07777;
    return status;
}

// Whether following a symbolic link owned by linkOwner, which stands in the folder (a path
// without links), could lead a save into another user's file: the folder is sticky and others
// may write to it (everyone, or its group), and neither the user nor the folder's owner owns
// the link.
bool IsForeignLinkInSharedFolder(const std::string &folder, uid_t linkOwner) {
    if (linkOwner == ::geteuid())
        return false;
    struct stat st {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0)
        return false; // the save fails later on the folder with its own reason
    const bool sharedWriting = (st.st_mode & (S_IWOTH | S_IWGRP)) != 0;
    return (st.st_mode & S_ISVTX) != 0 && sharedWriting && st.st_uid != linkOwner;
}

// The user's name for the user id; empty when the system knows none.
std::string UserNameOf(uid_t user) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return {};
    return found->pw_name;
}

// The parts of a POSIX path, without the empty parts of repeated separators and without ".".
std::deque<std::string> PartsOf(const std::string &path) {
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(at, end - at);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        at = end + 1;
    }
    return parts;
}

// The folder above a path without links: its last part taken off, or ".." added where the
// path already goes up (or is empty, the working folder).
std::string ParentOf(const std::string &path) {
    if (path == "/")
        return path;
    if (path.empty() || FileNameOf(path) == "..")
        return JoinPath(path, "..");
    return FolderOf(path);
}

// Follows every symbolic link on the way to target, part by part, as the system does (a link
// in the middle of the path, links in a link's own target, ".." after a link taken from where
// the link leads), and also a last link that points to nothing yet. From a part that is not
// there (the new file itself, or a missing folder, where the save then fails with the system's
// own reason) the rest is taken as written, ".." included. With checkShared, a link refused by
// the rule for shared folders stops the walk.
LinkResolution FollowLinks(const std::string &target, bool checkShared) {
    LinkResolution result;
    std::deque<std::string> left = PartsOf(target);
    std::string done = !target.empty() && target.front() == '/' ? "/" : "";
    bool followed = false, missing = false;
    int hops = 0;
    while (!left.empty()) {
        const std::string part = std::move(left.front());
        left.pop_front();
        if (part == ".." && !missing) {
            done = ParentOf(done);
            continue;
        }
        const std::string here = done.empty() ? part : JoinPath(done, part);
        struct stat st {};
        if (!missing && ::lstat(here.c_str(), &st) != 0)
            missing = true;
        if (missing || !S_ISLNK(st.st_mode)) {
            done = here;
            continue;
        }
        if (++hops > 40) {
            result.Error = ELOOP;
            return result;
        }
        if (checkShared && IsForeignLinkInSharedFolder(done, st.st_uid)) {
            result.ForeignLink = here;
            result.ForeignLinkOwner = st.st_uid;
            result.ForeignLinkOwnerName = UserNameOf(st.st_uid);
            return result;
        }
        std::string link(4096, '\0');
        const ssize_t n = ::readlink(here.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            result.Error = n < 0 ? errno : ENAMETOOLONG;
            return result;
        }
        link.resize(static_cast<std::size_t>(n));
        std::deque<std::string> inner = PartsOf(link);
        left.insert(left.begin(), inner.begin(), inner.end());
        if (link.front() == '/')
            done.assign(1, '/'); // (not = "/": GCC 12 warns falsely about that at -O3)
        followed = true;
    }
    // A path without links stays as it was written.
    result.Path = !followed ? target : done.empty() ? "." : done;
    return result;
}

} // namespace

int StatusOf(const std::string &path, FileStatus &status, bool followLinks) {
    struct stat st {};
    // With followLinks a link whose target is missing fails with ENOENT; without it the link
    // itself is described.
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        status = {};
        return errno;
    }
    status = StatusOfStat(st);
    return 0;
}

int StatusOfOpen(int fd, FileStatus &status) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        status = {};
        return errno;
    }
    status = StatusOfStat(st);
    return 0;
}

int OpenForReading(const std::string &path, int &fd) {
    // Non-blocking, so that a FIFO without a writer cannot hold the open.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    return fd >= 0 ? 0 : errno;
}

// Takes back the O_NONBLOCK of OpenForReading, so that reads wait for data instead of failing with
// EAGAIN. Between the two calls the caller can check with StatusOfOpen what was opened. The other
// flags are kept.
void ReadyToRead(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

long ReadSome(int fd, char *buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        // A signal that arrives before any data only restarts the read; errno is looked at only
        // when the call failed.
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

// A write may take only part of the bytes: if 60 of 100 are taken, the next round sends the other
// 40. An interrupted write is simply tried again, while other errors end the loop with part of the
// data possibly written.
int WriteAll(int fd, const char *bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

int FlushToDisk(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Some file systems report a failed write only here, so the result matters. The call is not
// repeated on EINTR: Linux has already released the descriptor, and its number may belong to
// another file by then.
int CloseFile(int fd) {
    return ::close(fd) == 0 ? 0 : errno;
}

std::FILE *StreamOf(int fd, const char *mode) {
    return ::fdopen(fd, mode);
}

int CreateTemporaryFile(const std::string &folder, int &fd, std::string &path) {
    // A short name, so that a target whose name is as long as the system allows still has room
    // for its temporary file.
    path = JoinPath(folder.empty() ? "." : folder, ".quarn-XXXXXX");
    // mkstemp replaces the X characters inside path itself and creates the file for its owner
    // only; KeepAttributes sets the final mode later.
    fd = ::mkstemp(path.data());
    if (fd >= 0)
        return 0;
    const int err = errno;
    path.clear();
    return err;
}

int CreateNewFile(const std::string &path, int &fd) {
    // O_EXCL refuses a name that exists, even as a dangling link, and mode 0600 keeps the new file
    // private to the user.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd >= 0 ? 0 : errno;
}

int OpenForAppending(const std::string &path, int &fd) {
    // Non-blocking, so that a FIFO without a reader cannot hold the open; only a regular file
    // is kept.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                0666);
    if (fd < 0)
        return errno;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        fd = -1;
        return EINVAL;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return 0;
}

// rename swaps the name in one step, so a reader finds either the old file or the new one. Both
// paths must be on the same file system, or it fails with EXDEV.
int RenameOver(const std::string &from, const std::string &to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Unlike rename, link fails with EEXIST when name is taken, so it cannot replace a file.
int LinkFile(const std::string &existing, const std::string &name) {
    return ::link(existing.c_str(), name.c_str()) == 0 ? 0 : errno;
}

int RemoveFile(const std::string &path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int MakeFolder(const std::string &path) {
    return ::mkdir(path.c_str(), 0700) == 0 ? 0 : errno;
}

int ListFolder(const std::string &folder, std::vector<std::string> &names) {
    names.clear();
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return errno;
    // readdir gives the names in no fixed order, so a caller that needs an order has to sort them.
    while (const dirent *item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return 0;
}

// A rename changes the folder, so the folder needs its own fsync for the new name to survive a
// power loss. Failures are ignored, as the file's contents were flushed separately.
void SyncFolder(const std::string &folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// rename needs write permission on the folder only and would replace a write-protected file, so
// the file's own permissions are checked here.
int ReplaceRefusal(const std::string &path, const FileStatus &status) {
    // Catches a file nobody may write, such as 0444, also for the superuser, whom access would let
    // through.
    if ((status.Mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    // Other errors, such as a file that has vanished, are no reason to refuse.
    if (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
        return errno;
    return 0;
}

// The owner is changed before the mode because fchown may clear the setuid and setgid bits. When
// the owner cannot be set, the second fchown passes -1 to leave it and tries the group alone.
void KeepAttributes(int fd, const FileStatus *replaced) {
    mode_t mode;
    if (replaced) {
        // Keep owner and group where allowed (the superuser saving a user's file); where not,
        // the new file is the saver's, as with any newly written file.
        if (::fchown(fd, static_cast<uid_t>(replaced->Owner),
                     static_cast<gid_t>(replaced->Group)) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(replaced->Group)) != 0) {
        }
        mode = static_cast<mode_t>(replaced->Mode & 07777);
    } else {
        // The mask can only be read by setting one, so it is put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a mask of 022 this gives 0644, as for an ordinary new file, in place of the 0600 of
        // the temporary file.
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
}

LinkResolution ResolveLinks(const std::string &target) {
    return FollowLinks(target, true);
}

namespace {

// The path as one absolute path without links, "." or "..": links followed, from the working
// folder (as the system names it, its own links already taken out) when it is relative.
std::string PlaceOf(const std::string &path) {
    std::string place = FollowLinks(path, false).Path;
    if (place.empty() || place.front() != '/') {
        std::string here(4096, '\0');
        if (::getcwd(here.data(), here.size()) == nullptr)
            return place;
        here.resize(std::strlen(here.c_str()));
        place = JoinPath(here, place);
    }
    std::string normal = "/";
    for (const std::string &part : PartsOf(place))
        normal = part == ".." ? ParentOf(normal) : JoinPath(normal, part);
    return normal;
}

} // namespace

bool IsSameFile(const std::string &a, const std::string &b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return PlaceOf(a) == PlaceOf(b);
}

// Locks the folder itself, so no lock file is needed, and waits until other holders let go; a
// signal only restarts the wait. If the folder cannot be opened or locked, the caller goes on
// without the lock.
FolderLock::FolderLock(const std::string &folder)
    : handle_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    const int fd = static_cast<int>(handle_);
    if (fd >= 0)
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
}

// Closing the descriptor also releases the flock.
FolderLock::~FolderLock() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

// The reentrant form fills the caller's struct, so threads do not share a static result.
bool LocalTime(std::time_t moment, std::tm &local) {
    return ::localtime_r(&moment, &local) != nullptr;
}

bool UtcTime(std::time_t moment, std::tm &utc) {
    return ::gmtime_r(&moment, &utc) != nullptr;
}

#endif

} // namespace quarn::platform
