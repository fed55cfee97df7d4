#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn {

namespace {

// Closes the descriptor on every way out.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " kB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

bool ReadInputFile(const std::string &path, std::size_t maxBytes, std::string &bytes,
                   std::string &why) {
    bytes.clear();
    // Non-blocking, so that a FIFO without a writer cannot hold the open; the mode is checked
    // before anything is read.
    FdCloser file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        why = std::strerror(EISDIR);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "It is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "It is larger than " + SizeText(maxBytes) + ", far more than such a file holds";
        return false;
    }
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            why = std::strerror(errno);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        // The file may grow while it is read: the limit holds for what is taken, too.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            why = "It is larger than " + SizeText(maxBytes) + ", far more than such a file holds";
            bytes.clear();
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

std::string EscapeControlCharacters(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\t':
            shown += "\\t";
            break;
        default:
            if (code < 32 || code == 127) {
                shown += "\\x";
                shown += hex[code >> 4];
                shown += hex[code & 15];
            } else {
                shown += c;
            }
        }
    }
    return shown;
}

std::string QuoteForMessage(std::string_view text, std::size_t maxChars) {
    const bool cut = text.size() > maxChars;
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about "literal" + string.
    std::string quoted(1, '"');
    quoted.append(EscapeControlCharacters(cut ? text.substr(0, maxChars) : text));
    quoted.append(cut ? "...\"" : "\"");
    return quoted;
}

} // namespace quarn
