#include "FileCommands.h"

#include "RadioModel.h"

#include "AtomicFile.h"
#include "BackupFiles.h"
#include "InputFile.h"
#include "Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

namespace quarn {

namespace {

namespace fs = std::filesystem;

std::string CouldNotOpen(const std::string &path, const std::string &reason) {
    return "Could not open " + DisplayPath(path) + ". " + reason + ".";
}

// Paths are UTF-8 in the program; std::filesystem takes a plain string in the system's code
// page on Windows, so they are handed over as UTF-8 explicitly.
fs::path PathOf(const std::string &utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path &path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The path with every symbolic link of its existing part resolved, as the system would reach
// it; empty when that cannot be said.
fs::path Resolved(const std::string &path) {
    std::error_code error;
    fs::path absolute = fs::absolute(PathOf(path), error);
    if (error)
        return {};
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error)
        return {};
    // "/a/b/" names the folder "/a/b".
    if (!resolved.has_filename() && resolved.has_parent_path())
        resolved = resolved.parent_path();
    return resolved;
}

// Something other than a folder is there under the name: a save would replace it.
bool Taken(const std::string &path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(PathOf(path), error)) &&
           !fs::is_directory(PathOf(path), error);
}

} // namespace

std::string BaseName(const std::string &path) {
    return platform::FileNameOf(path);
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
    switch (host_.AskSaveChanges(SaveQuestionName(), true)) {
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
    // The bytes that were just checked; a file that cannot be read again has no key, and
    // nothing is known of it.
    std::string bytes, why;
    const std::string key =
        ReadInputFile(path, kMaxSaveFileBytes, bytes, why) ? FileModels::Key(bytes) : "";
    const std::string modelNote = MatchFileModel(path, key, bytes);
    page_.SwitchToFirstTab();
    store();
    const std::string unknown = image_.UnknownValuesNote(false);
    host_.SetStatusText("Loaded " + DisplayPath(BaseName(path)) + "." +
                        (modelNote.empty() ? "" : " " + modelNote) +
                        (unknown.empty() ? "" : " " + unknown));
    if (InBackupFolder(path)) {
        // A save must not write over the backup, and the backup is not a file of the user's.
        SetCurrent({}, BackupDescription(path));
        return true;
    }
    Remember(key);
    SetCurrent(path, {});
    if (FileUsed)
        FileUsed(path);
    return true;
}

bool FileCommands::Writefile1Click() {
    host_.SetStatusText("");
    if (currentFile_.empty())
        return AskNameAndSave();
    return SaveFile(currentFile_);
}

bool FileCommands::SaveAs1Click() {
    host_.SetStatusText("");
    return AskNameAndSave();
}

bool FileCommands::AskNameAndSave() {
    std::string preset = currentFile_;
    for (;;) {
        auto path = host_.AskSaveFileName(preset);
        if (!path)
            return false;
        if (!Taken(*path) || host_.AskReplaceFile(*path))
            return SaveFile(*path);
        // Not this one: back to the choice, where the name can be changed.
        preset = *path;
    }
}

bool FileCommands::OpenHandedFile(const std::string &path, bool busy) {
    if (busy) {
        host_.SetStatusText("Could not open " + DisplayPath(path) +
                            " now: finish what the window is doing, then open it with Files, "
                            "Load.");
        return false;
    }
    // Refused before the question about unsaved changes, which would be asked for nothing.
    std::string bytes, why;
    if (!ReadInputFile(path, kMaxSaveFileBytes, bytes, why)) {
        host_.SetStatusText(CouldNotOpen(path, why));
        return false;
    }
    return OpenChosenFile([&path] { return std::optional<std::string>(path); });
}

void FileCommands::ImageReadFromRadio() {
    SetCurrent({}, {});
    readAs_.assign(1, ModelLetter(image_.RadioModel));
}

void FileCommands::SetCurrent(std::string path, std::string description) {
    readAs_.clear();
    currentFile_ = std::move(path);
    unnamedDescription_ = std::move(description);
    if (CurrentFileChanged)
        CurrentFileChanged();
}

std::string FileCommands::CaptionName() const {
    return currentFile_.empty() ? unnamedDescription_ : BaseName(currentFile_);
}

std::string FileCommands::ImageOrigin() const {
    if (!currentFile_.empty())
        return {};
    if (!readAs_.empty())
        return "from the radio (" + readAs_ + ")";
    return unnamedDescription_;
}

std::string FileCommands::SaveQuestionName() const {
    if (!currentFile_.empty())
        return currentFile_;
    const std::string origin = ImageOrigin();
    return origin.empty() ? "(not saved yet)" : "(not saved yet) " + origin;
}

std::string FileCommands::ReplaceFileQuestion(const std::string &path) {
    return "The file " + DisplayPath(path) + " already exists. Replace it?";
}

std::string FileCommands::BackupDescription(const std::string &path) {
    const std::string name = BaseName(path);
    if (const auto backup = ParseBackupFileName(name))
        return std::string(backup->Kind == BackupKind::BeforeWrite ? "from backup before write "
                                                                    : "from backup ") +
               backup->Date + " " + backup->Time + " (" + backup->Model + ")";
    return "from backup " + DisplayPath(name);
}

bool FileCommands::InBackupFolder(const std::string &path) const {
    const std::string folderName = BackupFolder ? BackupFolder() : std::string();
    if (folderName.empty() || path.empty())
        return false;
    const fs::path folder = Resolved(folderName);
    const fs::path file = Resolved(path);
    if (folder.empty() || file.empty())
        return false;
    // The folder's parts are the first parts of the file's, and the file has more (by the
    // system's rules: on Windows either separator and either letter case).
    return platform::IsInsideFolder(Utf8Of(folder), Utf8Of(file));
}

bool FileCommands::SaveFile(const std::string &path) {
    if (InBackupFolder(path)) {
        host_.SetStatusText("Could not save " + DisplayPath(path) +
                            ": the backups folder keeps only the backups of reads, which are "
                            "removed as newer ones come. Choose another folder.");
        return false;
    }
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
    std::string bytes, why;
    if (ReadInputFile(path, kMaxSaveFileBytes, bytes, why))
        Remember(FileModels::Key(bytes));
    SetCurrent(path, {});
    if (FileUsed)
        FileUsed(path);
    return true;
}

std::string FileCommands::MatchFileModel(const std::string &path, const std::string &key,
                                         const std::string &bytes) {
    const std::optional<std::string> remembered =
        RememberedModel && !key.empty() ? RememberedModel(key) : std::nullopt;
    const KnownFileModel file = FileModels::WithBackups(FileModels::Known(path, remembered),
                                                        BackupFolder ? BackupFolder() : "", bytes);
    const RadioModelId window = image_.RadioModel;
    if (!FileModels::LoadAsks(file, window))
        return {};
    if (!host_.AskSwitchModel(FileModels::LoadQuestion(path, file, window), file.Model, window))
        return FileModels::KeptText(window);
    if (SwitchModel)
        SwitchModel(file.Model);
    else
        page_.SelectModel(file.Model);
    return FileModels::SwitchedText(file.Model);
}

void FileCommands::Remember(const std::string &key) {
    if (RememberModel && !key.empty())
        RememberModel(key, image_.RadioModel);
}

bool FileCommands::MayReadRadio() {
    return OfferToSaveChanges(SaveOccasion::ReadRadio);
}

bool FileCommands::MayClose() {
    return OfferToSaveChanges(SaveOccasion::Close);
}

} // namespace quarn
