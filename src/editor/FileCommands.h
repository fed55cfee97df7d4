#pragma once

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
    // SaveDialog1, preset with the given name when it is not empty.
    virtual std::optional<std::string> AskSaveFileName(const std::string &preset) = 0;
    // ChangedDialog naming the file (empty before the first load or save); offerCancel adds
    // the Cancel button.
    virtual Answer AskSaveChanges(const std::string &fileName, bool offerCancel) = 0;
    virtual void SetStatusText(const std::string &text) = 0;
    // Asked before Write radio, All from an image that is not complete; the question names
    // what will happen. True writes anyway. Without a window nobody can say yes.
    virtual bool AskOverwriteRadio(const std::string & /*question*/) { return false; }
};

// The "&Load" and "&Save" commands of the "&Files" menu around the radio image's sections,
// and the question about unsaved changes when the window closes. A load takes effect only
// when the whole file reads; a save replaces the old file only when every line is written.
// The main window owns one.
// A path as a one-line message shows it: line breaks and other control characters escaped.
std::string DisplayPath(const std::string &path);
// The file's name without its folder.
std::string BaseName(const std::string &path);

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
    // Writefile1Click: Save dialog, save. True when the file was written.
    bool Writefile1Click();
    // The two procedures without their dialogs.
    bool LoadFile(const std::string &path);
    bool SaveFile(const std::string &path);
    // Asks about unsaved changes before the window closes; false keeps the window open.
    bool MayClose();
    // Asks about unsaved changes before Read radio replaces the image: Yes saves first (a
    // save that is cancelled or fails stops the read), No reads, Cancel stops. Edits still in
    // the editor count.
    bool MayReadRadio();

    // Full path of the last file that loaded successfully; empty before the first.
    const std::string &LoadedFileName() const { return loadedFileName_; }
    void SetSinkFactory(SinkFactory factory) { sinkFactory_ = std::move(factory); }

    // Told the full path after a file loaded or saved successfully (caption, recent files).
    std::function<void(const std::string &path)> FileUsed;

private:
    RadioImage &image_;
    MemoryEditorPage &page_;
    FileCommandHost &host_;
    std::string loadedFileName_;
    SinkFactory sinkFactory_;
};

} // namespace quarn
