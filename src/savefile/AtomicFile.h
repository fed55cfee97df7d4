#pragma once

#include <cstdio>
#include <string>

namespace quarn {

namespace platform {
struct LinkResolution;
}

// Writes a file so that the previous file is never destroyed: the lines go to a temporary
// file beside the target, which replaces the target only when everything was written, flushed
// and synced. A target that is a symbolic link is written through the link (the link stays),
// and so is a path through folder links, unless a link anywhere on the way is another user's
// in a shared sticky folder such as /tmp (the trap the system's protected-symlinks rule
// closes): such a link is refused, as the system would, and the refusal names it and its owner.
// An existing target keeps its permissions; a target the user may not write is refused.
// (Links and permissions follow the POSIX rules on POSIX systems; on Windows a link is
// replaced like a file and a read-only file is refused: see the platform's Files.h.)
// Owned by whoever saves; one instance per save.
class AtomicFile {
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile(); // removes the temporary file unless Commit succeeded
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Checks the target and creates the temporary file. False (with ErrorText, the reason
    // alone, such as "Permission denied") when the target may not be written, a link on the way
    // may not be followed, or the folder cannot take the temporary file.
    bool Open();
    std::FILE *Stream() const { return file_; }
    // Flushes, syncs, closes and renames over the target. False (with ErrorText) on failure,
    // in which case the target is untouched and the temporary file removed.
    bool Commit();
    // Closes and removes the temporary file.
    void Discard();

    const std::string &ErrorText() const { return error_; }
    const std::string &TargetPath() const { return target_; }
    // The file the save replaces: the target, or where its symbolic links lead.
    const std::string &ResolvedPath() const { return resolved_; }
    // Whether a file stood at the target when Open looked.
    bool TargetExisted() const { return existed_; }
    // The temporary file's path while one exists.
    const std::string &TemporaryPath() const { return temp_; }

private:
    void Fail(const char *what, int err);
    // Sets resolved_ to where the target's links lead; false (with error_) when a link may not
    // be followed or cannot be read.
    bool ResolveLinks();

    std::string target_;
    std::string resolved_;
    std::string temp_;
    std::FILE *file_ = nullptr;
    std::string error_;
    bool existed_ = false;
};

// Why a link on the way was not followed (links.ForeignLink set): "The symbolic link L belongs
// to another user (NAME, user id N) in the shared folder F and is not followed".
std::string ForeignLinkRefusal(const platform::LinkResolution &links);

// Whether an output at `path` would replace the current file (`current`; empty: there is none).
bool ReplacesCurrentFile(const std::string &path, const std::string &current);
// The refusal of an export whose output is the current file: "Export failed: PATH is the current
// file, which the export would replace; it was left unchanged." (the path escaped); empty when
// the output is another file.
std::string ExportOverCurrentFile(const std::string &path, const std::string &current);

// Writes the bytes as the whole file through an AtomicFile. False with the reason (as
// AtomicFile::ErrorText gives it) when the file could not be written; the old file then stays.
bool WriteWholeFile(const std::string &path, const std::string &bytes, std::string &why);

} // namespace quarn
