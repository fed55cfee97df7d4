/*
 * Reads whole input files under a size limit and prepares outside text for messages. ReadInputFile
 * opens the file first, then checks kind and size on the open descriptor, and only then reads, so
 * the checks and the reading concern the same file even if the path is given to another one
 * meanwhile. Every failure leaves bytes empty and a reason in why.
 */
#include "InputFile.h"

#include "Files.h"

#include <cerrno>
#include <cstring>

namespace quarn {

namespace {

// Closes the descriptor on every way out.
struct FdCloser {
    // -1 means nothing is open, so a failed open closes nothing.
    int fd = -1;
    ~FdCloser() {
        if (fd >= 0)
            platform::CloseFile(fd);
    }
};

// A larger unit is used only when it divides evenly, so the limit is never rounded: 1048576 is "1
// MB", 1536 stays "1536 bytes".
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
    // Opened so that a FIFO without a writer cannot hold the open; the kind is checked before
    // anything is read.
    FdCloser file;
    if (const int err = platform::OpenForReading(path, file.fd); err != 0) {
        why = std::strerror(err);
        return false;
    }
    platform::FileStatus st;
    if (const int err = platform::StatusOfOpen(file.fd, st); err != 0) {
        why = std::strerror(err);
        return false;
    }
    // Told apart from the other kinds only to give the system's own wording for a folder.
    if (st.Kind == platform::FileKind::Folder) {
        why = std::strerror(EISDIR);
        return false;
    }
    if (st.Kind != platform::FileKind::Regular) {
        why = "It is not a regular file";
        return false;
    }
    if (st.Size > maxBytes) {
        why = "It is larger than " + SizeText(maxBytes) + ", far more than such a file holds";
        return false;
    }
    platform::ReadyToRead(file.fd);
    // The size check above bounds this reservation by maxBytes.
    bytes.reserve(static_cast<std::size_t>(st.Size));
    char chunk[8192];
    for (;;) {
        const long n = platform::ReadSome(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            why = std::strerror(errno);
            // Chunks read before the error are dropped, so a caller never sees half a file.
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
        // char may be signed; as unsigned, the bytes of UTF-8 letters are 128 or more and pass
        // through unchanged.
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
                // Always two digits, high half first: code 27 becomes \x1b.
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
    // The cut comes before the escaping, so no escape is split; the shown text can therefore be
    // longer than maxChars.
    quoted.append(EscapeControlCharacters(cut ? text.substr(0, maxChars) : text));
    quoted.append(cut ? "...\"" : "\"");
    return quoted;
}

} // namespace quarn
