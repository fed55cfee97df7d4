#pragma once

#include <cstdio>
#include <string>

namespace quarn {

// Writes a file so that the previous file is never destroyed: the lines go to a temporary
// file beside the target, which replaces the target only when everything was written, flushed
// and synced. Owned by whoever saves; one instance per save.
class AtomicFile {
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile(); // removes the temporary file unless Commit succeeded
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the temporary file. False (with ErrorText) when the folder cannot take it.
    bool Open();
    std::FILE *Stream() const { return file_; }
    // Flushes, syncs, closes and renames over the target. False (with ErrorText) on failure,
    // in which case the target is untouched and the temporary file removed.
    bool Commit();
    // Closes and removes the temporary file.
    void Discard();

    const std::string &ErrorText() const { return error_; }
    const std::string &TargetPath() const { return target_; }

private:
    void Fail(const char *what, int err);

    std::string target_;
    std::string temp_;
    std::FILE *file_ = nullptr;
    std::string error_;
};

} // namespace quarn
