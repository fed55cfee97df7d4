/*
 * Splits, joins and compares paths purely as text, without touching the file system. RootLength
 * underlies most of it: the other functions measure the root first and then walk the separators
 * after it, so a drive or share name is never taken for an ordinary part. The containment test
 * compares the roots and then the parts one by one.
 */
#include "Paths.h"

namespace quarn::platform {

namespace {

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Folds ASCII letters only; the bytes of multi-byte UTF-8 characters pass unchanged.
char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The parts after the root, without empty and "." parts.
std::vector<std::string_view> Parts(std::string_view path, PathStyle style) {
    // The views point into the caller's text, which must outlive them. "/a//./b" gives "a" and
    // "b".
    std::vector<std::string_view> parts;
    std::size_t at = RootLength(path, style);
    while (at < path.size()) {
        std::size_t end = at;
        while (end < path.size() && !IsPathSeparator(path[end], style))
            ++end;
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        at = end + 1;
    }
    return parts;
}

// Separators match each other on Windows because roots are compared here too: "C:/" equals "c:\",
// while "C:" differs from both by length.
bool SameName(std::string_view a, std::string_view b, PathStyle style) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (style == PathStyle::Windows) {
            if (IsPathSeparator(a[i], style) && IsPathSeparator(b[i], style))
                continue;
            if (FoldCase(a[i]) != FoldCase(b[i]))
                return false;
        } else if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsPathSeparator(char c, PathStyle style) {
    return c == '/' || (style == PathStyle::Windows && c == '\\');
}

char PreferredSeparator(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}

std::size_t RootLength(std::string_view path, PathStyle style) {
    if (style == PathStyle::Posix)
        return !path.empty() && path[0] == '/' ? 1 : 0;
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':')
        return path.size() >= 3 && IsPathSeparator(path[2], style) ? 3 : 2;
    if (path.size() >= 2 && IsPathSeparator(path[0], style) && IsPathSeparator(path[1], style)) {
        // \\server\share\ (and \\?\C:\, whose "server" is the "?")
        std::size_t at = 2;
        // Each round passes one name and the separator after it, if there is one. For
        // "\\server\share\x" the position goes from 2 to 9 to 15; for "\\server" it stops at the
        // end, 8.
        for (int part = 0; part < 2; ++part) {
            while (at < path.size() && !IsPathSeparator(path[at], style))
                ++at;
            if (at < path.size())
                ++at;
        }
        return at;
    }
    return !path.empty() && IsPathSeparator(path[0], style) ? 1 : 0;
}

bool IsAbsolutePath(std::string_view path, PathStyle style) {
    const std::size_t root = RootLength(path, style);
    if (style == PathStyle::Posix)
        return root == 1;
    // A root of 2 or more guarantees that both characters exist. Two separators with nothing after
    // them have root 2 and do not count as absolute.
    if (root >= 2 && IsPathSeparator(path[0], style) && IsPathSeparator(path[1], style))
        return root > 2;
    // Only a drive with its separator has length 3 here; "C:" gives 2 and "\" gives 1.
    return root == 3;
}

// The backward scan stops at the root, so "C:foo" gives "foo" on Windows.
std::string FileNameOf(std::string_view path, PathStyle style) {
    const std::size_t root = RootLength(path, style);
    std::size_t start = path.size();
    while (start > root && !IsPathSeparator(path[start - 1], style))
        --start;
    return std::string(path.substr(start));
}

// The first loop drops the last name, the second the separators before it: "/a//b" shrinks to
// "/a//" and then "/a". Neither cuts into the root, so "/b" leaves "/".
std::string FolderOf(std::string_view path, PathStyle style) {
    const std::size_t root = RootLength(path, style);
    std::size_t end = path.size();
    while (end > root && !IsPathSeparator(path[end - 1], style))
        --end;
    while (end > root && IsPathSeparator(path[end - 1], style))
        --end;
    return std::string(path.substr(0, end));
}

std::string JoinPath(std::string_view folder, std::string_view name, PathStyle style) {
    std::string path(folder);
    // A separator after a bare drive would change the meaning from the drive's current folder to
    // its root, so "C:" and "foo" become "C:foo".
    const bool bareDrive =
        style == PathStyle::Windows && folder.size() == 2 && RootLength(folder, style) == 2;
    if (!path.empty() && !IsPathSeparator(path.back(), style) && !bareDrive)
        path += PreferredSeparator(style);
    return path.append(name);
}

std::vector<std::string> FolderChain(std::string_view path, PathStyle style) {
    std::vector<std::string> chain;
    std::size_t at = RootLength(path, style);
    while (at < path.size()) {
        std::size_t end = at;
        while (end < path.size() && !IsPathSeparator(path[end], style))
            ++end;
        // An empty part comes from a repeated separator and adds no entry, but the text is kept as
        // written: "/a//b" gives "/a" and "/a//b".
        if (end > at)
            chain.emplace_back(path.substr(0, end));
        at = end + 1;
    }
    return chain;
}

bool IsInsideFolder(std::string_view folder, std::string_view path, PathStyle style) {
    const std::size_t folderRoot = RootLength(folder, style);
    const std::size_t pathRoot = RootLength(path, style);
    if (!SameName(folder.substr(0, folderRoot), path.substr(0, pathRoot), style))
        return false;
    const std::vector<std::string_view> outer = Parts(folder, style);
    const std::vector<std::string_view> inner = Parts(path, style);
    // Equal counts would at best mean the folder itself. This also keeps the index into inner
    // within range below.
    if (inner.size() <= outer.size())
        return false;
    // Whole parts are compared, not a text prefix, so "/ab/c" is not inside "/a".
    for (std::size_t i = 0; i < outer.size(); ++i)
        if (!SameName(outer[i], inner[i], style))
            return false;
    return true;
}

} // namespace quarn::platform
