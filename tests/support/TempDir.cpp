#include "TempDir.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quarn::test {

// Under the system's temporary folder ($TMPDIR or /tmp on POSIX, %TEMP% on Windows), a new
// folder with a random name; create_directory tells whether this call made it, so two tests
// never share one.
TempDir::TempDir() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        throw std::runtime_error("no temporary folder: " + error.message());
    }
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            base / ("quarn-test-" + std::to_string(random() % 1000000000000ULL));
        if (std::filesystem::create_directory(candidate, error)) {
            // With forward slashes on Windows too, as Qt names files there.
            path_ = candidate.generic_string();
            return;
        }
        if (error) {
            throw std::runtime_error("cannot make a folder in " + base.string() + ": " +
                                     error.message());
        }
    }
    throw std::runtime_error("cannot find a free folder name in " + base.string());
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace quarn::test
