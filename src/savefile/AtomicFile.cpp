#include "AtomicFile.h"

#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn {

namespace {

std::string DirectoryOf(const std::string &path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Whether following the symbolic link at path (described by link) could lead a save into
// another user's file: the link stands in a sticky folder anyone may write to, and neither the
// user nor the folder's owner owns it. That is the system's own rule for protected symbolic
// links (fs.protected_symlinks); Quarn applies it to every link it follows itself, whether or
// not the system has it on, since a save resolves its links before it renames over the file.
bool IsForeignLinkInSharedFolder(const std::string &path, const struct stat &link)
{
    if (link.st_uid == ::geteuid())
        return false;
    struct stat folder {};
    if (::stat(DirectoryOf(path).c_str(), &folder) != 0)
        return false; // the save fails later on the folder with its own reason
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) == shared && folder.st_uid != link.st_uid;
}

// Why the user may not replace the file's contents (an errno), or 0 when they may.
// Permission bits that forbid writing to everyone count also for the superuser: such a file
// is marked read-only on purpose.
int WriteRefusal(const std::string &path, const struct stat &st)
{
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
        return errno;
    return 0;
}

} // namespace

// Follows symbolic links (also one that points to a file not yet there) to the path a save
// must replace. Stops after 40 links, as the system does.
bool AtomicFile::ResolveLinks()
{
    std::string path = target_;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved_ = path;
            return true;
        }
        if (hops == 40)
            break;
        if (IsForeignLinkInSharedFolder(path, st)) {
            error_ = "The symbolic link " + EscapeControlCharacters(path) +
                     " belongs to another user in the shared folder " +
                     EscapeControlCharacters(DirectoryOf(path)) + " and is not followed";
            return false;
        }
        std::string link(4096, '\0');
        ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            Fail(nullptr, n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : DirectoryOf(path) + "/" + link;
    }
    Fail(nullptr, ELOOP);
    return false;
}

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Fail(const char *what, int err)
{
    error_ = what ? std::string(what) + ": " + std::strerror(err) : std::strerror(err);
}

bool AtomicFile::Open()
{
    if (!ResolveLinks())
        return false;
    struct stat st {};
    mode_t mode;
    existed_ = ::stat(resolved_.c_str(), &st) == 0;
    if (existed_) {
        if (S_ISDIR(st.st_mode)) {
            Fail(nullptr, EISDIR);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error_ = "Not a regular file";
            return false;
        }
        if (int refusal = WriteRefusal(resolved_, st); refusal != 0) {
            Fail(nullptr, refusal);
            return false;
        }
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // A short name, so that a target whose name is as long as the system allows still has
    // room for its temporary file.
    std::string pattern = DirectoryOf(resolved_) + "/.quarn-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        Fail(nullptr, errno);
        return false;
    }
    if (existed_) {
        // Keep owner and group where allowed (the superuser saving a user's file).
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1),
                                                                 st.st_gid) != 0) {
            // Not allowed: the new file is the saver's, as with any newly written file.
        }
    }
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        Fail(nullptr, errno);
        ::close(fd);
        ::unlink(pattern.c_str());
        return false;
    }
    temp_ = pattern;
    return true;
}

bool AtomicFile::Commit()
{
    if (!file_) {
        if (error_.empty())
            error_ = "file not open";
        return false;
    }
    bool ok = true;
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) {
        Fail("writing failed", errno ? errno : EIO);
        ok = false;
    } else if (::fsync(::fileno(file_)) != 0) {
        Fail("writing to the disk failed", errno);
        ok = false;
    }
    if (std::fclose(file_) != 0 && ok) {
        Fail("closing failed", errno);
        ok = false;
    }
    file_ = nullptr;
    if (ok && ::rename(temp_.c_str(), resolved_.c_str()) != 0) {
        Fail("replacing the file failed", errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    int dir = ::open(DirectoryOf(resolved_).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::Discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool WriteWholeFile(const std::string &path, const std::string &bytes, std::string &why) {
    AtomicFile file(path);
    if (!file.Open()) {
        why = file.ErrorText();
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
        why = std::strerror(errno);
        file.Discard();
        return false;
    }
    if (!file.Commit()) {
        why = file.ErrorText();
        return false;
    }
    return true;
}

} // namespace quarn
