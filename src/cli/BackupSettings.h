#pragma once

#include <string>

namespace quarn {

// The backup folder and count as the window finds them, worked out without Qt: the folder is
// $XDG_DATA_HOME (an absolute path), else ~/.local/share, + "/Bovanti/Quarn/backups"; the
// count is BackupCount in the [Settings] group of Quarn.conf in $XDG_CONFIG_HOME (else
// ~/.config) + "/Bovanti", 50 when it is not there.
class BackupSettings {
public:
    // Empty when neither XDG_DATA_HOME nor HOME gives a folder.
    static std::string Folder();
    static int Count();
    // The BackupCount line of a Quarn.conf text; the default when it has none or it is not a
    // number.
    static int CountFromConfig(const std::string &text);
};

} // namespace quarn
