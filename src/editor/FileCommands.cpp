#include "FileCommands.h"

#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <functional>

namespace quarn {

namespace {

// Closes the stream on every way out of a load.
struct FileCloser {
    std::FILE *file;
    ~FileCloser() {
        if (file)
            std::fclose(file);
    }
};

bool ReadWholeFile(std::FILE *file, std::string &bytes) {
    char chunk[8192];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    return !std::ferror(file);
}

std::string CouldNotOpen(const std::string &path) {
    return "Could not open " + path + ".";
}

} // namespace

FileCommands::FileCommands(RadioImage &image, MemoryEditorPage &page, FileCommandHost &host)
    : image_(image), page_(page), host_(host) {}

void FileCommands::ReadFile1Click() {
    host_.SetStatusText("");
    if (!loadedFileName_.empty() && image_.UnsavedChanges) {
        // Whatever the save ends in, the load goes on.
        if (host_.AskSaveChanges(loadedFileName_, false) == FileCommandHost::Answer::Yes)
            Writefile1Click();
    }
    auto path = host_.AskOpenFileName();
    if (!path)
        return;
    LoadFile(*path);
}

bool FileCommands::LoadFile(const std::string &path) {
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (!file.file) {
        host_.SetStatusText(CouldNotOpen(path));
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(file.file, bytes)) {
        host_.SetStatusText("Could not load " + path + ": " + std::strerror(errno) +
                            ". Nothing was changed.");
        return false;
    }

    // Every line is read and checked before the first value changes, so a file which does not
    // read completely leaves the program's image exactly as it was.
    std::function<void()> store;
    try {
        StringByteSource source(bytes);
        store = image_.ParseAllSections(source);
    } catch (const FileError &e) {
        host_.SetStatusText("Could not load " + path + ": line " + std::to_string(e.LineNumber()) +
                            " cannot be read. Nothing was changed.");
        return false;
    } catch (const std::exception &e) {
        host_.SetStatusText("Could not load " + path + ": " + e.what() + ". Nothing was changed.");
        return false;
    }

    page_.SwitchToFirstTab();
    store();
    loadedFileName_ = path;
    return true;
}

bool FileCommands::Writefile1Click() {
    host_.SetStatusText("");
    auto path = host_.AskSaveFileName(loadedFileName_);
    if (!path)
        return false;
    return SaveFile(*path);
}

bool FileCommands::SaveFile(const std::string &path) {
    AtomicFile file(path);
    if (!file.Open()) {
        host_.SetStatusText(CouldNotOpen(path));
        return false;
    }
    // Take pending editor values in first, so that a failed save can put the flag back to
    // what it was with them.
    image_.CollectEditorEntry();
    const bool unsavedBefore = image_.UnsavedChanges;
    std::unique_ptr<LineSink> sink =
        sinkFactory_ ? sinkFactory_(file.Stream()) : std::make_unique<FileLineSink>(file.Stream());
    SaveFileWriter writer(*sink);
    errno = 0;
    try {
        image_.SaveAllSections(writer);
    } catch (const FileError &e) {
        const int err = errno;
        file.Discard();
        image_.UnsavedChanges = unsavedBefore;
        std::string why = "line " + std::to_string(e.LineNumber()) + " could not be written";
        if (err != 0)
            why += std::string(" (") + std::strerror(err) + ")";
        host_.SetStatusText("Save failed: " + why + "; " + path + " was left unchanged.");
        return false;
    }
    if (!file.Commit()) {
        image_.UnsavedChanges = unsavedBefore;
        host_.SetStatusText("Save failed: " + file.ErrorText() + "; " + path +
                            " was left unchanged.");
        return false;
    }
    if (writer.CutCount() > 0) {
        const int n = writer.CutCount();
        host_.SetStatusText("Saved " + path + ", but " + std::to_string(n) +
                            (n == 1 ? " text was" : " texts were") +
                            " cut to fit a line of 99 characters.");
    }
    return true;
}

bool FileCommands::MayReadRadio() {
    image_.CollectEditorEntry();
    return OfferSave();
}

bool FileCommands::MayClose() {
    return OfferSave();
}

bool FileCommands::OfferSave() {
    if (!image_.UnsavedChanges)
        return true;
    switch (host_.AskSaveChanges(loadedFileName_, true)) {
    case FileCommandHost::Answer::Yes:
        // A save that is cancelled or fails stops the caller, so nothing is lost unasked.
        return Writefile1Click();
    case FileCommandHost::Answer::No:
        return true;
    case FileCommandHost::Answer::Cancel:
        break;
    }
    return false;
}

} // namespace quarn
