#include "InstanceRequest.h"

#include "Paths.h"

namespace quarn {

namespace {

constexpr std::string_view kRaise = "raise";
constexpr std::string_view kOpen = "open ";
// What a copy of an older build sends: the raise request ended by a line break.
constexpr std::string_view kOlderRaise = "raise\n";

void AddMessage(std::string &request, std::string_view message) {
    request += message;
    request += '\0';
}

} // namespace

bool BuildInstanceRequest(std::string_view path, std::string &request) {
    // Raise first: a copy of an older build knows only that, and opening raises anyway.
    request.clear();
    AddMessage(request, kRaise);
    if (path.empty())
        return true;
    std::string open(kOpen);
    open += path;
    if (open.size() > kMaxInstanceMessageBytes || open.find('\0') != std::string::npos)
        return false;
    AddMessage(request, open);
    return true;
}

InstanceMessage InstanceRequestReader::Read(std::string_view message) {
    InstanceMessage read;
    if (message == kRaise) {
        read.What = InstanceMessage::Kind::Raise;
    } else if (message.starts_with(kOpen)) {
        read.Path = std::string(message.substr(kOpen.size()));
        // The sender made it absolute; a relative name would mean this copy's folder.
        read.What = platform::IsAbsolutePath(read.Path) ? InstanceMessage::Kind::Open
                                                        : InstanceMessage::Kind::RelativePath;
    }
    return read;
}

std::vector<InstanceMessage> InstanceRequestReader::Take(std::string_view bytes) {
    std::vector<InstanceMessage> messages;
    if (overlong_)
        return messages;
    pending_.append(bytes);
    // A message is too long by its length alone, whether it arrives whole or in pieces.
    const std::string_view pending = pending_;
    std::size_t start = 0;
    for (std::size_t end = pending.find('\0'); end != std::string_view::npos;
         end = pending.find('\0', start)) {
        if (end - start > kMaxInstanceMessageBytes)
            break;
        messages.push_back(Read(pending.substr(start, end - start)));
        start = end + 1;
    }
    pending_.erase(0, start);
    if (pending_.find('\0') != std::string::npos || pending_.size() > kMaxInstanceMessageBytes) {
        pending_.clear();
        overlong_ = true;
    }
    return messages;
}

std::vector<InstanceMessage> InstanceRequestReader::Finish() {
    std::vector<InstanceMessage> messages;
    if (!overlong_ && pending_ == kOlderRaise)
        messages.push_back({InstanceMessage::Kind::Raise, {}});
    pending_.clear();
    return messages;
}

} // namespace quarn
