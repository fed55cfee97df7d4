#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace quarn::platform::test {

// A fresh empty folder in the system's temporary folder, removed with everything in it at the
// end; paths are handed out as UTF-8, as the program keeps them. Uses only std::filesystem, so
// that it works on every system.
class TestFolder {
public:
    TestFolder() {
        std::mt19937_64 random(std::random_device{}() ^
                               static_cast<std::uint64_t>(
                                   std::chrono::steady_clock::now().time_since_epoch().count()));
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::temp_directory_path() /
                ("quarn-platform-" + std::to_string(random() % 1000000000u));
            if (std::filesystem::create_directory(candidate))
                path_ = candidate;
        }
    }
    ~TestFolder() {
        std::error_code error;
        if (!path_.empty()) {
            // A read-only file would stop the removal on Windows.
            for (const auto &entry : std::filesystem::recursive_directory_iterator(path_, error))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add, error);
            std::filesystem::remove_all(path_, error);
        }
    }
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    bool Made() const { return !path_.empty(); }
    std::string Path() const { return Utf8(path_); }
    std::string Path(const std::string &name) const { return Utf8(path_ / FsPath(name)); }

    // A UTF-8 path as std::filesystem takes it on every system.
    static std::filesystem::path FsPath(const std::string &utf8) {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    }

    static std::string Utf8(const std::filesystem::path &path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }

private:
    std::filesystem::path path_;
};

} // namespace quarn::platform::test
