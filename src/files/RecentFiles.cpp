/*
 * Keeps the paths behind a recent-files menu in order of use and builds the menu's and the status
 * bar's texts from them. Paths are compared as plain text, so two spellings of one file make two
 * entries. Add moves the dialogs' folder along with the list; Assign, Remove and DropMissing leave
 * it alone.
 */
#include "RecentFiles.h"

#include "FileCommands.h"
#include "Paths.h"

#include <algorithm>

namespace quarn {

namespace {

// A single & in a menu text marks the shortcut key, so R&D.d7s has to become R&&D.d7s to show as
// written.
std::string Escaped(const std::string &text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

} // namespace

void RecentFiles::Assign(const std::vector<std::string> &paths) {
    paths_.clear();
    for (const std::string &path : paths) {
        if (path.empty() || std::find(paths_.begin(), paths_.end(), path) != paths_.end())
            continue;
        // Only paths already kept count, so an empty or repeated one does not use up a place.
        if (paths_.size() == kMaximum)
            break;
        paths_.push_back(path);
    }
}

void RecentFiles::Add(const std::string &path) {
    if (path.empty())
        return;
    // Removing first keeps a listed path from appearing twice and from pushing the last entry off
    // a full list.
    Remove(path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kMaximum)
        paths_.resize(kMaximum);
    folder_ = FolderOf(path);
}

void RecentFiles::Remove(const std::string &path) {
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

std::vector<std::string>
RecentFiles::DropMissing(const std::function<bool(const std::string &)> &exists) {
    std::vector<std::string> dropped;
    std::vector<std::string> kept;
    for (const std::string &path : paths_)
        (exists(path) ? kept : dropped).push_back(path);
    paths_ = std::move(kept);
    return dropped;
}

std::string RecentFiles::FileName(const std::string &path) {
    return platform::FileNameOf(path);
}

std::string RecentFiles::FolderOf(const std::string &path) {
    return platform::FolderOf(path);
}

std::string RecentFiles::MenuText(std::size_t i) const {
    const std::string &path = paths_.at(i);
    const std::string name = FileName(path);
    // The entry counts itself, so more than 1 means another one has the same name. With /a/x.d7s
    // and /b/x.d7s the first text is "&1 x.d7s (/a)".
    const bool shared = std::count_if(paths_.begin(), paths_.end(), [&](const std::string &p) {
                            return FileName(p) == name;
                        }) > 1;
    // Appended piece by piece: "literal" + string draws false -Wrestrict warnings from GCC 12
    // at -O3.
    std::string text(1, '&');
    text.append(std::to_string(i + 1)).append(" ").append(Escaped(name));
    if (shared)
        text.append(" (").append(Escaped(FolderOf(path))).append(")");
    return text;
}

std::string RecentFiles::DroppedText(const std::vector<std::string> &gone) {
    std::string names;
    for (const std::string &path : gone)
        names += (names.empty() ? "" : ", ") + DisplayPath(FileName(path));
    return "Taken off Recent files because they are no longer there: " + names + ".";
}

std::string RecentFiles::GoneText(const std::string &path) {
    return DisplayPath(path) + " is no longer there; it was taken off Recent files.";
}

} // namespace quarn
