#pragma once

#include <string>

namespace quarn {

class RadioImage;

// Whole-image .d7s files for the command-line tool, through the same section tables as the
// window's Load and Save. Every function returns an empty text on success, else the message.
class ImageFile {
public:
    // Reads and checks the whole file before the image changes; on success every section holds
    // the file's values (marked where they differ) and UnsavedChanges is clear.
    static std::string Load(const std::string &path, RadioImage &image);
    // Writes a temporary file beside the target and renames it over the target only when
    // every line was written: a failure leaves no file and an old target unchanged.
    // When texts had to be cut to fit the file (cuts, when given, says why, as the window's
    // status bar does), the save still succeeds.
    static std::string Save(const std::string &path, RadioImage &image,
                            std::string *cuts = nullptr);
};

} // namespace quarn
