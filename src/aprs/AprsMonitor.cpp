/*
 * Splits the bytes heard outside transfers into lines, logs each line while a log runs, then
 * decodes it into the heard stations. Logging comes first, so a line the decoder refuses is still
 * on disk. A log that fails to write stops itself and is reported once, while decoding goes on.
 */
#include "AprsMonitor.h"

#include "Files.h"
#include "InputFile.h"
#include "TextBytes.h"

#include <cerrno>
#include <cstring>

namespace quarn::aprs {

ReceiveLog::~ReceiveLog() {
    Stop();
}

bool ReceiveLog::Start(const std::string &path, std::string &why) {
    Stop();
    int fd = -1;
    if (const int err = platform::OpenForAppending(path, fd); err != 0) {
        why = err == EINVAL ? "It is not a regular file" : std::strerror(err);
        return false;
    }
    file_ = platform::StreamOf(fd, "ab");
    // Until a stream exists the descriptor must be closed here; the reason is read first, as
    // closing may change errno.
    if (!file_) {
        why = std::strerror(errno);
        platform::CloseFile(fd);
        return false;
    }
    path_ = path;
    return true;
}

void ReceiveLog::Stop() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    path_.clear();
}

std::string ReceiveLog::LogLine(TimePoint when, std::string_view line) {
    return UtcTimeText(when) + " " + ShownBytes(line);
}

bool ReceiveLog::Write(TimePoint when, std::string_view line, std::string &why) {
    if (!file_)
        return true;
    const std::string text = LogLine(when, line) + "\n";
    // Cleared so that a failure that sets no errno is not explained by an older error.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
                         std::fflush(file_) == 0;
    if (written)
        return true;
    why = errno != 0 ? std::strerror(errno) : "It could not be written";
    Stop();
    return false;
}

void AprsMonitor::Received(std::string_view bytes) {
    lines_.Add(bytes, [this](const std::string &line) { ReceivedLine(line); });
}

void AprsMonitor::ReceivedLine(const std::string &line) {
    const TimePoint now = Now();
    if (Log.Active()) {
        // Copied because a failing Write calls Stop, which clears the path the message names.
        const std::string path = Log.Path();
        std::string why;
        if (!Log.Write(now, line, why) && LogFailed)
            LogFailed("The log " + EscapeControlCharacters(path) + " stopped: " + why + ".");
    }
    const std::optional<Packet> packet = DecodeMonitorLine(line);
    if (!packet)
        return;
    const HeardStations::Update update = Heard.Add(*packet, now);
    if (Changed)
        Changed(update);
}

} // namespace quarn::aprs
