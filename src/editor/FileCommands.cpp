#include "FileCommands.h"

#include "AtomicFile.h"
#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <functional>

namespace quarn {

namespace {

std::string CouldNotOpen(const std::string &path, const std::string &reason) {
    return "Could not open " + DisplayPath(path) + ". " + reason + ".";
}

} // namespace

std::string BaseName(const std::string &path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DisplayPath(const std::string &path) {
    return EscapeControlCharacters(path);
}

FileCommands::FileCommands(RadioImage &image, MemoryEditorPage &page, FileCommandHost &host)
    : image_(image), page_(page), host_(host) {}

bool FileCommands::OfferToSaveChanges(SaveOccasion /*occasion*/) {
    // Edits still in the editor are changes too: take them in before looking at the flag.
    page_.CollectFromEditor();
    if (!image_.UnsavedChanges)
        return true;
    switch (host_.AskSaveChanges(loadedFileName_, true)) {
    case FileCommandHost::Answer::Yes:
        // A save that is cancelled or fails stops the command, so nothing is lost unasked.
        return Writefile1Click();
    case FileCommandHost::Answer::No:
        return true;
    case FileCommandHost::Answer::Cancel:
        break;
    }
    return false;
}

void FileCommands::ReadFile1Click() {
    OpenChosenFile([this] { return host_.AskOpenFileName(); });
}

bool FileCommands::OpenChosenFile(const std::function<std::optional<std::string>()> &choose) {
    host_.SetStatusText("");
    if (!OfferToSaveChanges(SaveOccasion::Load))
        return false;
    auto path = choose();
    return path && LoadFile(*path);
}

bool FileCommands::LoadFile(const std::string &path) {
    // Every line is read and checked before the first value changes, so a file which does not
    // load completely leaves the program's image exactly as it was.
    std::string error;
    std::function<void()> store = image_.ParseFile(path, error);
    if (!store) {
        host_.SetStatusText(error);
        return false;
    }
    page_.SwitchToFirstTab();
    store();
    loadedFileName_ = path;
    const std::string unknown = image_.UnknownValuesNote(false);
    host_.SetStatusText("Loaded " + DisplayPath(BaseName(path)) + "." +
                        (unknown.empty() ? "" : " " + unknown));
    if (FileUsed)
        FileUsed(path);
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
        host_.SetStatusText(CouldNotOpen(path, file.ErrorText()));
        return false;
    }
    const std::string untouched =
        file.TargetExisted() ? " The old file was left unchanged." : " No file was written.";
    // Take pending editor values in first, so that a failed save can put the flag back to
    // what it was with them.
    page_.StoreEditor();
    const bool unsavedBefore = image_.UnsavedChanges;
    std::unique_ptr<LineSink> sink =
        sinkFactory_ ? sinkFactory_(file.Stream()) : std::make_unique<FileLineSink>(file.Stream());
    SaveFileWriter writer(*sink);
    try {
        image_.SaveAllSections(writer);
    } catch (const FileError &e) {
        const int err = sink->ErrorNumber();
        file.Discard();
        image_.UnsavedChanges = unsavedBefore;
        host_.SetStatusText("Could not save " + DisplayPath(path) + ": line " +
                            std::to_string(e.LineNumber()) + " could not be written (" +
                            (err != 0 ? std::strerror(err) : "the write failed") + ")." +
                            untouched);
        return false;
    }
    if (!file.Commit()) {
        image_.UnsavedChanges = unsavedBefore;
        host_.SetStatusText("Could not save " + DisplayPath(path) + ": " + file.ErrorText() + "." +
                            untouched);
        return false;
    }
    image_.History.MarkSaved();
    if (writer.CutCount() > 0)
        host_.SetStatusText("Saved " + DisplayPath(path) + ", but " + writer.CutTexts().Describe() +
                            ".");
    else
        host_.SetStatusText("Saved " + DisplayPath(BaseName(path)) + ".");
    if (FileUsed)
        FileUsed(path);
    return true;
}

bool FileCommands::MayReadRadio() {
    return OfferToSaveChanges(SaveOccasion::ReadRadio);
}

bool FileCommands::MayClose() {
    return OfferToSaveChanges(SaveOccasion::Close);
}

} // namespace quarn
