#pragma once

#include "FileModels.h"
#include "MemoryEditorPage.h"
#include "RadioImage.h"
#include "SaveFileLines.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quarn {

// What the file commands need from the window: the two file dialogs, the "Save File?" prompt
// and the status bar. The window implements it with Qt dialogs; tests answer from a script.
class FileCommandHost {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~FileCommandHost() = default;
    // OpenDialog1; nothing when the user cancels.
    virtual std::optional<std::string> AskOpenFileName() = 0;
    // SaveDialog1, preset with the given name when it is not empty. The dialog itself never
    // asks about a name that is taken: AskReplaceFile does, after it.
    virtual std::optional<std::string> AskSaveFileName(const std::string &preset) = 0;
    // Asked when the name chosen in the Save dialog is taken (ReplaceFileQuestion names it):
    // true replaces the file, false goes back to the dialog. Without a window nobody can say
    // yes.
    virtual bool AskReplaceFile(const std::string & /*path*/) { return false; }
    // ChangedDialog naming the file the caption names (FileCommands::SaveQuestionName());
    // offerCancel adds the Cancel button.
    virtual Answer AskSaveChanges(const std::string &fileName, bool offerCancel) = 0;
    virtual void SetStatusText(const std::string &text) = 0;
    // Asked before Write radio, All from an image that is not complete; the question names
    // what will happen. True writes anyway. Without a window nobody can say yes.
    virtual bool AskOverwriteRadio(const std::string & /*question*/) { return false; }
    // Asked before a load when the file's model is known and Quarn is set to the other one;
    // the question (FileModels::LoadQuestion) names both. True switches Quarn to the file's
    // model, false keeps the model it is set to. Without a window the model stays.
    virtual bool AskSwitchModel(const std::string & /*question*/, RadioModelId /*file*/,
                                RadioModelId /*window*/) {
        return false;
    }
};

// A path as a one-line message shows it: line breaks and other control characters escaped.
std::string DisplayPath(const std::string &path);
// The file's name without its folder.
std::string BaseName(const std::string &path);

// The "&Load", "&Save" and "Save &As..." commands of the "&Files" menu around the radio
// image's sections, the question about unsaved changes before a command replaces the image or
// the window closes, and the one current file: the file Save writes, the caption names and
// every question names. A load takes effect only when the whole file reads; a save replaces
// the old file only when every line is written. A file in the backups folder is never the
// current file: it opens as an unnamed image that says where it came from, so that a save
// cannot overwrite the backup (which pruning would later delete). The main window owns one.
class FileCommands {
public:
    // Wraps the stream a save writes to; the default writes straight into it. Tests use this
    // to make a save fail after some lines.
    using SinkFactory = std::function<std::unique_ptr<LineSink>(std::FILE *)>;

    FileCommands(RadioImage &image, MemoryEditorPage &page, FileCommandHost &host);

    // Why the file commands' prompt is asked. Each asks with Cancel; Cancel, or a save that is
    // cancelled or fails, stops the command so that no edit is lost unasked.
    enum class SaveOccasion {
        Load,      // a save that does not happen stops the load
        Close,     // a save that does not happen keeps the window
        ReadRadio, // a save that does not happen stops the download
    };
    // The one path for every "save first?" question: takes the editor's values into the image,
    // then asks when there are unsaved changes. True when the command may go on.
    bool OfferToSaveChanges(SaveOccasion occasion);

    // ReadFile1Click: prompt when needed (a cancelled prompt or save stops it), Open dialog,
    // load.
    void ReadFile1Click();
    // Every way of opening a file (Load, a recent file, a backup): the question about unsaved
    // changes first, then the choice (none stops), then the load. True when a file loaded.
    bool OpenChosenFile(const std::function<std::optional<std::string>()> &choose);
    // Writefile1Click, Files, "&Save": writes the current file without a dialog; without a
    // current file it asks for a name as Save As does. True when the file was written.
    bool Writefile1Click();
    // Files, "Save &As...": the Save dialog, preset with the current file; a name that is
    // taken is replaced only when the user says so, otherwise the dialog comes back. True
    // when the file was written; it is then the current file.
    bool SaveAs1Click();
    // The two procedures without their dialogs. A file that loads or saves becomes the
    // current file, unless it lies in the backups folder: a backup loads as an unnamed image,
    // and nothing is saved into that folder. A file whose model is known (a backup's name,
    // or remembered from an earlier load or save) and is not the one Quarn is set to is
    // loaded after the question AskSwitchModel, once the file has read completely; every
    // file loaded or saved, backups aside, is remembered with the model Quarn is then set to.
    bool LoadFile(const std::string &path);
    bool SaveFile(const std::string &path);
    // A file that a second start of the program handed over (`quarn FILE`): refused with the
    // load's reason when it cannot be read, or when busy (a transfer runs or a dialog is
    // open); otherwise opened as Load opens a file, the question about unsaved changes first.
    bool OpenHandedFile(const std::string &path, bool busy);
    // The radio's values now replace the image's (a read has begun storing them): no file
    // holds the image any more.
    void ImageReadFromRadio();
    // Asks about unsaved changes before the window closes; false keeps the window open.
    bool MayClose();
    // Asks about unsaved changes before Read radio replaces the image: Yes saves first (a
    // save that is cancelled or fails stops the read), No reads, Cancel stops. Edits still in
    // the editor count.
    bool MayReadRadio();

    // Full path of the file the image was last loaded from or saved to; empty when no file
    // holds it (start-up, a backup, a read from the radio).
    const std::string &CurrentFile() const { return currentFile_; }
    // Where an image without a current file came from ("from backup 2026-12-15 17:02:33
    // (A)"); empty when there is nothing to say.
    const std::string &UnnamedDescription() const { return unnamedDescription_; }
    // What the caption names: the current file's name without its folder, else the unnamed
    // image's description; empty for neither.
    std::string CaptionName() const;
    // Where an image without a current file came from: the unnamed image's description, or
    // "from the radio (A)" after a read (the caption names no file then); empty when there is
    // nothing to say or a file holds the image.
    std::string ImageOrigin() const;
    // What the "Save File?" question names: the current file's full path, else "(not saved
    // yet)" followed by where the image came from.
    std::string SaveQuestionName() const;
    // The question before a file is replaced: "The file PATH already exists. Replace it?".
    static std::string ReplaceFileQuestion(const std::string &path);
    // The description of an image loaded from this backup: "from backup 2026-12-15 17:02:33
    // (A)" for a backup's name ("from backup before write ..." for a backup kept before a
    // write), else "from backup " and the file's name.
    static std::string BackupDescription(const std::string &path);
    // True when the file lies in the backups folder (symbolic links followed).
    bool InBackupFolder(const std::string &path) const;

    void SetSinkFactory(SinkFactory factory) { sinkFactory_ = std::move(factory); }

    // The folder every completed read is kept in; unset or empty for none.
    std::function<std::string()> BackupFolder;
    // Told the full path after the current file loaded or saved successfully (recent files).
    std::function<void(const std::string &path)> FileUsed;
    // Told when the current file or the unnamed image's description may have changed
    // (caption).
    std::function<void()> CurrentFileChanged;
    // The models of files (FileModels): the kept value of a file's key, nothing when none;
    // and told the key and the model of each file loaded or saved (a backup's name keeps its
    // model). Unset, nothing is remembered.
    std::function<std::optional<std::string>(const std::string &key)> RememberedModel;
    std::function<void(const std::string &key, RadioModelId model)> RememberModel;
    // Sets Quarn to a model as the Model menu does; unset, the editor page's SelectModel.
    std::function<void(RadioModelId model)> SwitchModel;

private:
    bool AskNameAndSave();
    // Asks when the file's model is known to be the other one; what the load's message adds.
    std::string MatchFileModel(const std::string &path, const std::string &key,
                               const std::string &bytes);
    void Remember(const std::string &key);
    void SetCurrent(std::string path, std::string description);

    RadioImage &image_;
    MemoryEditorPage &page_;
    FileCommandHost &host_;
    // One of the two is empty: the current file, or where an unnamed image came from.
    std::string currentFile_;
    std::string unnamedDescription_;
    // After a read from the radio: the model it was read as ("A"); empty otherwise.
    std::string readAs_;
    SinkFactory sinkFactory_;
};

} // namespace quarn
