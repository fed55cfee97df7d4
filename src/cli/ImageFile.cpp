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
    std::string bytes, why;
    if (!ChannelCsvCommands::ReadFile(path, bytes, why))
        return "Could not open " + path + ".";
    std::function<void()> store;
    try {
        StringByteSource source(bytes);
        store = image.ParseAllSections(source);
    } catch (const FileError &e) {
        return "Could not load " + path + ": line " + std::to_string(e.LineNumber()) +
               " cannot be read.";
    } catch (const std::exception &e) {
        return "Could not load " + path + ": " + e.what() + ".";
    }
    store();
    return "";
}

std::string ImageFile::Save(const std::string &path, RadioImage &image) {
    AtomicFile file(path);
    if (!file.Open())
        return "Could not open " + path + ".";
    FileLineSink sink(file.Stream());
    SaveFileWriter writer(sink);
    errno = 0;
    try {
        image.SaveAllSections(writer);
    } catch (const FileError &e) {
        const int err = errno;
        file.Discard();
        std::string why = "line " + std::to_string(e.LineNumber()) + " could not be written";
        if (err != 0)
            why += std::string(" (") + std::strerror(err) + ")";
        return "Save failed: " + why + "; " + path + " was left unchanged.";
    }
    if (!file.Commit())
        return "Save failed: " + file.ErrorText() + "; " + path + " was left unchanged.";
    return "";
}

} // namespace quarn
