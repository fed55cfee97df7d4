/*
 * Moves a whole image between memory and a save file, reporting a failure as text. Load parses
 * first and stores second; Save writes the sections to an AtomicFile and commits last.
 */
#include "ImageFile.h"

#include "AtomicFile.h"
#include "ChannelCsvCommands.h"
#include "RadioImage.h"
#include "SaveFileLines.h"

#include <cerrno>
#include <cstring>
#include <functional>

namespace quarn {

std::string ImageFile::Load(const std::string &path, RadioImage &image) {
    std::string error;
    // An empty function means the parse failed and error says why; the image takes the values only
    // when store runs.
    if (std::function<void()> store = image.ParseFile(path, error)) {
        store();
        return "";
    }
    return error;
}

std::string ImageFile::Save(const std::string &path, RadioImage &image, std::string *cuts) {
    AtomicFile file(path);
    if (!file.Open())
        return "Could not open " + path + ". " + file.ErrorText() + ".";
    FileLineSink sink(file.Stream());
    SaveFileWriter writer(sink);
    errno = 0;
    try {
        image.SaveAllSections(writer);
    } catch (const FileError &e) {
        // Read before Discard, whose own calls may change errno.
        const int err = errno;
        file.Discard();
        std::string why = "line " + std::to_string(e.LineNumber()) + " could not be written";
        if (err != 0)
            why += std::string(" (") + std::strerror(err) + ")";
        return "Save failed: " + why + "; " + path + " was left unchanged.";
    }
    if (!file.Commit())
        return "Save failed: " + file.ErrorText() + "; " + path + " was left unchanged.";
    if (cuts && writer.CutCount() > 0)
        *cuts = writer.CutTexts().Describe() + ".";
    return "";
}

} // namespace quarn
