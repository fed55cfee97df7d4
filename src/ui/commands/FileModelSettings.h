#pragma once

#include "FileModels.h"

#include <ctime>
#include <optional>
#include <string>

namespace quarn {

// The window's side of FileModels: the models of the files it loads and saves, kept in its
// settings beside the recent files (group FileModels, one value per file's key), where
// quarnctl's write reads them without Qt. Used by the main window's file commands.
class FileModelSettings {
public:
    // The kept value of a file's key; nothing when none is kept.
    static std::optional<std::string> Value(const std::string &key);
    // Keeps the model of the file with this key, used now; the oldest entries go when there
    // are more than FileModels::kMaximum.
    static void Remember(const std::string &key, RadioModelId model,
                         std::time_t now = std::time(nullptr));
};

} // namespace quarn
