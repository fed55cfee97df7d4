#pragma once

#include <string>

namespace quarn::test {

// A fresh directory under $TMPDIR (or /tmp) that is removed with everything in it when the
// object goes. Owned by the test or helper that needs scratch files.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &Path() const { return path_; }
    // Path of a file in the directory (the file is not created).
    std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace quarn::test
