/*
 * Replaces a file in one step, so that a reader of the name finds the old contents or the complete
 * new ones. Open settles which path is replaced and creates the temporary file, the caller writes
 * to Stream(), and Commit pushes the bytes to the disk before it renames. file_ and temp_ record
 * what still has to be closed or removed; Discard, which the destructor also calls, works from
 * these two alone. WriteWholeFile runs the whole sequence for bytes already in memory.
 */
#include "AtomicFile.h"

#include "InputFile.h"

#include "Files.h"
#include "Paths.h"

#include <cerrno>
#include <cstring>

namespace quarn {

namespace {

// The folder a file's temporary file goes to: its own.
std::string FolderForTemporary(const std::string &path) {
    // A bare name such as "b.d7s" has no folder part and gives ".", the working folder; "/b.d7s"
    // gives "/".
    const std::string folder = platform::FolderOf(path);
    return folder.empty() ? "." : folder;
}

} // namespace

std::string ForeignLinkRefusal(const platform::LinkResolution &links) {
    const std::string id = "user id " + std::to_string(links.ForeignLinkOwner);
    const std::string owner = links.ForeignLinkOwnerName.empty()
                                  ? id
                                  : EscapeControlCharacters(links.ForeignLinkOwnerName) + ", " + id;
    return "The symbolic link " + EscapeControlCharacters(links.ForeignLink) +
           " belongs to another user (" + owner + ") in the shared folder " +
           EscapeControlCharacters(FolderForTemporary(links.ForeignLink)) + " and is not followed";
}

// Follows every symbolic link on the way (also one that points to a file not yet there) to the
// path a save must replace; the system's rules for links are the platform's (see ResolveLinks
// there). A link refused there is named with its owner.
bool AtomicFile::ResolveLinks()
{
    const platform::LinkResolution links = platform::ResolveLinks(target_);
    // Looked at before Error, so that a refused link is reported with its owner and not as a bare
    // system reason.
    if (!links.ForeignLink.empty()) {
        error_ = ForeignLinkRefusal(links);
        return false;
    }
    if (links.Error != 0) {
        Fail(nullptr, links.Error);
        return false;
    }
    resolved_ = links.Path;
    return true;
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
    platform::FileStatus st;
    existed_ = platform::StatusOf(resolved_, st, true) == 0;
    if (existed_) {
        if (st.Kind == platform::FileKind::Folder) {
            Fail(nullptr, EISDIR);
            return false;
        }
        if (st.Kind != platform::FileKind::Regular) {
            error_ = "Not a regular file";
            return false;
        }
        // On POSIX a rename asks only for rights on the folder, so without this check a read-only
        // file would be replaced.
        if (int refusal = platform::ReplaceRefusal(resolved_, st); refusal != 0) {
            Fail(nullptr, refusal);
            return false;
        }
    }
    int fd = -1;
    std::string temp;
    // Beside resolved_, not target_: a rename works only within one file system, and a link may
    // lead to another.
    if (int err = platform::CreateTemporaryFile(FolderForTemporary(resolved_), fd, temp);
        err != 0) {
        Fail(nullptr, err);
        return false;
    }
    platform::KeepAttributes(fd, existed_ ? &st : nullptr);
    file_ = platform::StreamOf(fd, "wb");
    if (!file_) {
        // The reason is taken first, as the clean-up calls may change errno. temp_ is not set yet,
        // so Discard would not find this file.
        Fail(nullptr, errno);
        platform::CloseFile(fd);
        platform::RemoveFile(temp);
        return false;
    }
    temp_ = temp;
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
    // ferror may report an earlier failed write without setting errno; a 0 left here then becomes
    // EIO instead of a stale reason.
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) {
        Fail("writing failed", errno ? errno : EIO);
        ok = false;
    } else if (int err = platform::FlushToDisk(::fileno(file_)); err != 0) {
        Fail("writing to the disk failed", err);
        ok = false;
    }
    // Closes even after a failure, but the first reason is kept.
    if (std::fclose(file_) != 0 && ok) {
        Fail("closing failed", errno);
        ok = false;
    }
    file_ = nullptr;
    if (ok) {
        if (int err = platform::RenameOver(temp_, resolved_); err != 0) {
            Fail("replacing the file failed", err);
            ok = false;
        }
    }
    if (!ok) {
        platform::RemoveFile(temp_);
        temp_.clear();
        return false;
    }
    // The temporary name is gone after the rename; left set, it would make the destructor remove
    // whatever bears that name by then.
    temp_.clear();
    platform::SyncFolder(FolderForTemporary(resolved_));
    return true;
}

void AtomicFile::Discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        platform::RemoveFile(temp_);
        temp_.clear();
    }
}

bool ReplacesCurrentFile(const std::string &path, const std::string &current) {
    return !current.empty() && platform::IsSameFile(path, current);
}

std::string ExportOverCurrentFile(const std::string &path, const std::string &current) {
    if (!ReplacesCurrentFile(path, current))
        return "";
    return "Export failed: " + EscapeControlCharacters(path) +
           " is the current file, which the export would replace; it was left unchanged.";
}

bool WriteWholeFile(const std::string &path, const std::string &bytes, std::string &why) {
    AtomicFile file(path);
    if (!file.Open()) {
        why = file.ErrorText();
        return false;
    }
    // Success may only mean that the bytes reached the stream's buffer; Commit finds later errors.
    // Empty bytes pass as 0 == 0 and give an empty file.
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
