#include "AtomicFile.h"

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

} // namespace

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Fail(const char *what, int err)
{
    error_ = std::string(what) + ": " + std::strerror(err);
}

bool AtomicFile::Open()
{
    std::string pattern = target_ + ".XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        Fail("cannot create a file in the folder", errno);
        return false;
    }
    // Keep the permissions an existing file had; a new file gets the usual 0666 less umask.
    struct stat st {};
    mode_t mode;
    if (::stat(target_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        Fail("cannot open the temporary file", errno);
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
    if (std::fflush(file_) != 0 || std::ferror(file_)) {
        Fail("cannot write", errno ? errno : EIO);
        ok = false;
    } else if (::fsync(::fileno(file_)) != 0) {
        Fail("cannot write to the disk", errno);
        ok = false;
    }
    if (std::fclose(file_) != 0 && ok) {
        Fail("cannot close", errno);
        ok = false;
    }
    file_ = nullptr;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail("cannot replace the file", errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    int dir = ::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY);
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

} // namespace quarn
