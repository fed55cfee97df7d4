#include "FileCommands.h"

#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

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

std::string CouldNotOpen(const std::string &path, const std::string &reason) {
    return "Could not open " + DisplayPath(path) + ". " + reason + ".";
}

std::string Texts(int n) {
    return std::to_string(n) + (n == 1 ? " text was" : " texts were");
}

// Why texts were cut on their way into the file, for the save's message.
std::string CutReasons(const SaveFileWriter::Cuts &cuts) {
    std::string text;
    auto add = [&text](int n, const std::string &why) {
        if (n == 0)
            return;
        if (!text.empty())
            text += " and ";
        text += Texts(n) + " cut " + why;
    };
    add(cuts.AtLineBreak, "at a line break");
    add(cuts.AtControlCharacter, "at a control character");
    add(cuts.ToLineLength,
        "to fit a line of " + std::to_string(kLineBufferSize - 1) + " characters");
    return text + " (the first at line " + std::to_string(cuts.FirstLine) + ")";
}

} // namespace

std::string DisplayPath(const std::string &path) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (char c : path) {
        switch (c) {
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\t':
            shown += "\\t";
            break;
        default:
            if (IsControlCharacter(c)) {
                const auto code = static_cast<unsigned char>(c);
                shown += "\\x";
                shown += hex[code >> 4];
                shown += hex[code & 15];
            } else {
                shown += c;
            }
        }
    }
    return shown;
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
    host_.SetStatusText("");
    if (!OfferToSaveChanges(SaveOccasion::Load))
        return;
    auto path = host_.AskOpenFileName();
    if (!path)
        return;
    LoadFile(*path);
}

bool FileCommands::LoadFile(const std::string &path) {
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (!file.file) {
        host_.SetStatusText(CouldNotOpen(path, std::strerror(errno)));
        return false;
    }
    struct stat st {};
    if (::fstat(::fileno(file.file), &st) == 0 && S_ISDIR(st.st_mode)) {
        host_.SetStatusText(CouldNotOpen(path, std::strerror(EISDIR)));
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(file.file, bytes)) {
        host_.SetStatusText("Could not load " + DisplayPath(path) + ": " + std::strerror(errno) +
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
        const std::string why = e.Reason().empty()
                                    ? "line " + std::to_string(e.LineNumber()) + " cannot be read"
                                    : e.Reason();
        host_.SetStatusText("Could not load " + DisplayPath(path) + ": " + why +
                            ". Nothing was changed.");
        return false;
    } catch (const std::exception &e) {
        host_.SetStatusText("Could not load " + DisplayPath(path) + ": " + e.what() +
                            ". Nothing was changed.");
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
        host_.SetStatusText("Saved " + DisplayPath(path) + ", but " +
                            CutReasons(writer.CutTexts()) + ".");
    return true;
}

bool FileCommands::MayReadRadio() {
    return OfferToSaveChanges(SaveOccasion::ReadRadio);
}

bool FileCommands::MayClose() {
    return OfferToSaveChanges(SaveOccasion::Close);
}

} // namespace quarn
