#pragma once

#include "RadioModel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarn {

// What is known of the model a save file is for. A save file holds no model of its own: a
// backup's name carries it, and Quarn remembers the model of every other file it loads or
// saves.
struct KnownFileModel {
    enum class Source {
        None,       // nothing is known: the file goes with the model Quarn is set to
        BackupName, // the name is a backup's ("2026-12-15_17-02-33_E.d7s")
        Remembered, // Quarn loaded or saved these very bytes with this model
        SameAsBackup, // the bytes are those of a backup (Backup), whose name carries the model
    };
    Source From = Source::None;
    RadioModelId Model = kModelA;
    std::string Backup; // SameAsBackup: the backup's file name

    bool Known() const { return From != Source::None; }
    bool operator==(const KnownFileModel &) const = default;
};

// The models of the files Quarn loads and saves, kept in the window's settings beside the
// recent files, and read by quarnctl's write without Qt.
//
// A file is known by its bytes, not by its path: a file that was moved, copied or renamed
// keeps its model, and a file that was changed outside Quarn (or replaced by another under
// the same name) is not taken for the one Quarn knew. Each entry is the value
// "FileModels/<Key(bytes)>" of the settings: the model's letter and the time it was last used
// ("A 1767225600", seconds since 1970), so that only the newest kMaximum entries stay. The
// key is plain hexadecimal, so the window's QSettings stores it the same way in its INI file,
// the Windows registry and the macOS preferences, and quarnctl finds it where BackupCount is
// found (BackupSettings).
class FileModels {
public:
    static constexpr std::size_t kMaximum = 500;
    // The settings group.
    static constexpr const char *kGroup = "FileModels";

    // 16 lower-case hexadecimal digits: the 64-bit FNV-1a hash of the file's bytes.
    static std::string Key(const std::string &bytes);
    // "A 1767225600".
    static std::string Value(RadioModelId model, std::int64_t usedAt);

    struct Entry {
        RadioModelId Model = kModelA;
        std::int64_t UsedAt = 0; // 0 when the value gives no time
        bool operator==(const Entry &) const = default;
    };
    // The entry a kept value holds: "A" or "E", then optionally blanks and the time. Nothing
    // for any other text, which counts as no entry.
    static std::optional<Entry> ParseValue(const std::string &value);

    // The keys to remove so that at most `most` entries stay: those whose values are no entry
    // first, then the oldest.
    static std::vector<std::string>
    Overflow(const std::vector<std::pair<std::string, std::string>> &entries,
             std::size_t most = kMaximum);

    // What is known of the file at `path` with the remembered value of its bytes (nothing
    // when none is kept): a backup's name first, since it says what the radio was when it was
    // read, then the remembered model.
    static KnownFileModel Known(const std::string &path,
                                const std::optional<std::string> &rememberedValue);
    // What the backups in `folder` add when nothing else is known of a file: the model of the
    // newest backup that holds exactly its bytes (a file quarnctl read, or a backup saved under
    // another name); `known` as it is otherwise.
    static KnownFileModel WithBackups(KnownFileModel known, const std::string &folder,
                                      const std::string &bytes);
    // The model a backup's name carries; nothing for any other name.
    static std::optional<RadioModelId> ModelInBackupName(const std::string &path);

    // Whether a load asks before it goes on: the file's model is known and Quarn is set to the
    // other one.
    static bool LoadAsks(const KnownFileModel &file, RadioModelId window);
    // The load's question: switch Quarn to the file's model, or keep the one it is set to.
    static std::string LoadQuestion(const std::string &path, const KnownFileModel &file,
                                    RadioModelId window);
    // The question's two answers: "Switch to TH-D7A" and "Keep TH-D7E".
    static std::string SwitchAnswer(RadioModelId file);
    static std::string KeepAnswer(RadioModelId window);
    // What the load's message adds after the answer.
    static std::string SwitchedText(RadioModelId model);
    static std::string KeptText(RadioModelId model);

    // quarnctl's write: why it takes the file for its model, when the remembered model or a
    // backup of the same bytes says it ("Quarn last loaded or saved radio.d7s for a TH-D7A.");
    // empty for any other source.
    static std::string RememberedText(const std::string &path, const KnownFileModel &file);
    // quarnctl's write when nothing is known of the file's model: which model it took and why.
    static std::string AssumedText(const std::string &path, RadioModelId radio);

    // The remembered value of `key` in a settings file's INI text, as the window's settings
    // read it.
    static std::optional<std::string> ValueInConfig(const std::string &text,
                                                    const std::string &key);
    // The remembered value of `key` where the window keeps its settings on this system (the
    // settings file, the registry or the preferences); nothing when there is none or it cannot
    // be read.
    static std::optional<std::string> StoredValue(const std::string &key);
    // What is known of a file by its name, the settings and the backups, for quarnctl: the
    // file's bytes are read for its key (a file that cannot be read has no remembered model; its load says
    // why).
    static KnownFileModel Find(const std::string &path);
};

} // namespace quarn
