#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quarn {

// The "Recent files" list of the Files menu: the last files loaded or saved, newest first, at
// most kMaximum, each once; and the folder the file dialogs open in. The window keeps both in
// its settings file and builds the submenu from Paths(). Owned by the main window.
class RecentFiles {
public:
    static constexpr std::size_t kMaximum = 6;

    // Restores a kept list: empty and repeated entries are dropped, the rest cut to kMaximum.
    void Assign(const std::vector<std::string> &paths);
    // A file was loaded or saved: it goes first, and its folder becomes the dialogs' folder.
    void Add(const std::string &path);
    // Drops the entries for which exists() is false and returns them, oldest last.
    std::vector<std::string> DropMissing(const std::function<bool(const std::string &)> &exists);
    void Remove(const std::string &path);

    const std::vector<std::string> &Paths() const { return paths_; }
    // The folder the file dialogs open in: that of the last file used; empty before any.
    const std::string &Folder() const { return folder_; }
    void SetFolder(const std::string &folder) { folder_ = folder; }

    // "radio.d7s" from "/home/u/radio.d7s".
    static std::string FileName(const std::string &path);
    static std::string FolderOf(const std::string &path);
    // The submenu's text of entry i: "&1 radio.d7s" with the folder after it when two entries
    // share a file name; ampersands doubled so they show.
    std::string MenuText(std::size_t i) const;

    // The status bar's word when entries were dropped because their files are gone: all those
    // found when the menu opened, or the one chosen.
    static std::string DroppedText(const std::vector<std::string> &gone);
    static std::string GoneText(const std::string &path);

private:
    std::vector<std::string> paths_;
    std::string folder_;
};

} // namespace quarn
