#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::platform {

// The rules by which a system reads a path. The functions below take the system as a value, so
// the Windows rules are tested on Linux as well; the rest of the program uses the host's.
enum class PathStyle {
    Posix,   // one separator, '/'; a path starting with it is absolute
    Windows, // '\' and '/' both separate; drive letters ("C:\", "C:") and UNC roots
             // ("\\server\share\")
};

#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::Posix;
#endif

bool IsPathSeparator(char c, PathStyle style = kHostPathStyle);
// The separator this program writes when it joins paths.
char PreferredSeparator(PathStyle style = kHostPathStyle);

// How many characters at the start of the path are its root: "/" on POSIX; "C:\", "C:", "\"
// or "\\server\share\" on Windows. 0 for a relative path.
std::size_t RootLength(std::string_view path, PathStyle style = kHostPathStyle);

// Whether the path names the same place from every working folder ("C:foo" and "\foo" do not
// on Windows).
bool IsAbsolutePath(std::string_view path, PathStyle style = kHostPathStyle);

// The last part of the path ("b.d7s" of "/a/b.d7s"); empty when it ends in a separator or is a
// root.
std::string FileNameOf(std::string_view path, PathStyle style = kHostPathStyle);

// The folder that holds the last part of the path: "/a" of "/a/b.d7s", "/" of "/b.d7s",
// "C:\" of "C:\b.d7s"; empty for a bare name.
std::string FolderOf(std::string_view path, PathStyle style = kHostPathStyle);

// The name inside the folder, with one separator between them (none added after a separator or
// a bare drive "C:"); the name alone for an empty folder.
std::string JoinPath(std::string_view folder, std::string_view name,
                     PathStyle style = kHostPathStyle);

// The folders from the top down to the path itself, as they must exist for it: "/a", "/a/b" of
// "/a/b"; "C:\a", "C:\a\b" of "C:\a\b". The root itself is not listed.
std::vector<std::string> FolderChain(std::string_view path, PathStyle style = kHostPathStyle);

// Whether the path lies inside the folder (at any depth, but not the folder itself), part by
// part: repeated separators and "." parts do not count, and on Windows either separator and
// either letter case match (as the file systems do there). Neither path is resolved: give both
// resolved, or both as written.
bool IsInsideFolder(std::string_view folder, std::string_view path,
                    PathStyle style = kHostPathStyle);

} // namespace quarn::platform
