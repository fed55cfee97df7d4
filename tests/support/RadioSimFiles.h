#pragma once

// What both ways of running the virtual radio share: its log and dump are files in the test's
// own folder, read as they are written.

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quarn::test::radiosim_files {

using Clock = std::chrono::steady_clock;

inline int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

inline std::string ReadWholeFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Complete lines only: a line still being written has no newline yet.
inline std::vector<std::string> CompleteLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline std::vector<std::string> WithPrefix(const std::vector<std::string> &lines,
                                           const char *prefix) {
    std::vector<std::string> out;
    for (const std::string &line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line.substr(2));
        }
    }
    return out;
}

// The value of "--name value" or "--name=value" in args, if present.
inline std::optional<std::string> FindOption(const std::vector<std::string> &args,
                                             const std::string &name) {
    std::optional<std::string> found;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name && i + 1 < args.size()) {
            found = args[i + 1];
        } else if (args[i].rfind(name + "=", 0) == 0) {
            found = args[i].substr(name.size() + 1);
        }
    }
    return found;
}

} // namespace quarn::test::radiosim_files
