/*
 * Works out which radio model a save file belongs to and words the questions and messages about
 * it. The evidence is tried in a fixed order: the model in a backup's name, then a value stored
 * under a hash of the file's bytes, then a backup holding the same bytes. The result travels as a
 * KnownFileModel, whose From field later picks the wording. Find runs the whole chain for one
 * path. Nothing here changes the settings: Value makes the text to store and Overflow names the
 * keys to remove, and the caller does the rest.
 */
#include "FileModels.h"

#include "BackupFiles.h"
#include "BackupSettings.h"
#include "FileCommands.h"
#include "InputFile.h"
#include "Paths.h"
#include "UserFolders.h"

#include <algorithm>

namespace quarn {

namespace {

// A settings file is a few kilobytes; anything this large is not one.
constexpr std::size_t kMaxConfigBytes = 1u << 20;

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// FNV-1a mixes each byte in before it multiplies; swapping the two steps would give other keys,
// and values stored earlier would no longer be found. The bytes are taken as unsigned because a
// negative char would be sign-extended and flip the high bits too. Empty input skips the loop and
// gives cbf29ce484222325.
std::string FileModels::Key(const std::string &bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string key(16, '0');
    // The lowest four bits fill the last digit first, and a small hash keeps its leading zeros:
    // 0x2f becomes 000000000000002f.
    for (int i = 15; i >= 0; --i) {
        key[static_cast<std::size_t>(i)] = digits[hash & 0xF];
        hash >>= 4;
    }
    return key;
}

// ParseValue reads this text back. A negative time, or one of more than 18 digits, would come back
// as 0 and so count as the oldest.
std::string FileModels::Value(RadioModelId model, std::int64_t usedAt) {
    return std::string(1, ModelLetter(model)) + " " + std::to_string(usedAt);
}

std::optional<FileModels::Entry> FileModels::ParseValue(const std::string &value) {
    std::size_t i = 0;
    while (i < value.size() && Blank(value[i]))
        ++i;
    if (i >= value.size() || (value[i] != 'A' && value[i] != 'E'))
        return std::nullopt;
    Entry entry;
    entry.Model = ModelOfLetter(value[i]);
    ++i;
    if (i < value.size() && !Blank(value[i]))
        return std::nullopt; // "AB", "E1": not a model's letter alone
    while (i < value.size() && Blank(value[i]))
        ++i;
    // The time only orders the entries: one that is not a plain number counts as the oldest.
    std::int64_t time = 0;
    std::size_t digits = 0;
    // Eighteen digits always fit in 64 bits, so the sum cannot overflow. A nineteenth digit stays
    // unread, which leaves i short of the end and makes the time 0 below. "A 12x" stops at the x
    // in the same way: model A is kept, with UsedAt 0.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9' && digits < 18; ++i, ++digits)
        time = time * 10 + (value[i] - '0');
    while (i < value.size() && Blank(value[i]))
        ++i;
    entry.UsedAt = i == value.size() ? time : 0;
    return entry;
}

std::vector<std::string>
FileModels::Overflow(const std::vector<std::pair<std::string, std::string>> &entries,
                     std::size_t most) {
    std::vector<std::string> drop;
    std::vector<std::pair<std::int64_t, std::string>> kept;
    for (const auto &[key, value] : entries) {
        if (const auto entry = ParseValue(value))
            kept.emplace_back(entry->UsedAt, key);
        else
            drop.push_back(key);
    }
    // Values that hold no entry are already in drop by now, whatever the count; the limit applies
    // only to the rest.
    if (kept.size() > most) {
        // Newest first; among entries of one time the key decides, so the choice is the same
        // whatever order the settings list them in.
        std::sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        // With most = 2 and the entries c at 30, b at 20 and a at 20, the sorted order is c, a, b,
        // and b is dropped.
        for (std::size_t i = most; i < kept.size(); ++i)
            drop.push_back(kept[i].second);
    }
    return drop;
}

std::optional<RadioModelId> FileModels::ModelInBackupName(const std::string &path) {
    const auto name = ParseBackupFileName(platform::FileNameOf(path));
    if (!name)
        return std::nullopt;
    return ModelOfLetter(name->Model);
}

// A backup's name wins even when the remembered value says otherwise. A remembered value that does
// not parse counts as none and leaves the source at None.
KnownFileModel FileModels::Known(const std::string &path,
                                 const std::optional<std::string> &rememberedValue) {
    if (const auto model = ModelInBackupName(path))
        return {KnownFileModel::Source::BackupName, *model, {}};
    if (rememberedValue)
        if (const auto entry = ParseValue(*rememberedValue))
            return {KnownFileModel::Source::Remembered, entry->Model, {}};
    return {};
}

KnownFileModel FileModels::WithBackups(KnownFileModel known, const std::string &folder,
                                       const std::string &bytes) {
    // A model that is already known passes through without a search of the folder. Empty contents
    // are not looked up either, since they tell nothing about a model.
    if (known.Known() || bytes.empty())
        return known;
    const std::optional<BackupEntry> backup = BackupWithBytes(folder, bytes);
    if (!backup)
        return known;
    return {KnownFileModel::Source::SameAsBackup, ModelOfLetter(backup->Name.Model),
            platform::FileNameOf(backup->Path)};
}

// Known() has to be tested first: Model holds kModelA even when nothing is known, and comparing it
// alone would ask about unknown files.
bool FileModels::LoadAsks(const KnownFileModel &file, RadioModelId window) {
    return file.Known() && file.Model != window;
}

namespace {

// ", a read of a " or, for a backup kept before a write, ", the radio before a write to a ".
std::string BackupOf(const std::string &backup) {
    // A name that does not parse gets the wording of a read. Both texts end in "a " because the
    // caller appends the model's name.
    const auto name = ParseBackupFileName(backup);
    return name && name->Kind == BackupKind::BeforeWrite ? ", the radio before a write to a "
                                                         : ", a read of a ";
}

} // namespace

std::string FileModels::LoadQuestion(const std::string &path, const KnownFileModel &file,
                                     RadioModelId window) {
    const std::string name = DisplayPath(BaseName(path));
    const std::string model = ModelName(file.Model), set = ModelName(window);
    std::string what;
    switch (file.From) {
    case KnownFileModel::Source::BackupName:
        what = name + " is a backup of a " + model;
        break;
    case KnownFileModel::Source::SameAsBackup:
        what = name + " holds the same as the backup " + DisplayPath(file.Backup) +
               BackupOf(file.Backup) + model;
        break;
    // Remembered is worded here. None would land here as well, so call this only when LoadAsks is
    // true.
    default:
        what = name + " was last loaded or saved for a " + model;
        break;
    }
    what += "; Quarn is set to the " + set + ".";
    return what + "\n\nSwitch Quarn to the " + model + " for this file? If you keep the " + set +
           ", the file's values are loaded as they are, and Write radio writes them to a " + set +
           ".";
}

std::string FileModels::SwitchAnswer(RadioModelId file) {
    return "Switch to " + ModelName(file);
}

std::string FileModels::KeepAnswer(RadioModelId window) {
    return "Keep " + ModelName(window);
}

std::string FileModels::SwitchedText(RadioModelId model) {
    return "Quarn is set to the " + ModelName(model) + " now.";
}

std::string FileModels::KeptText(RadioModelId model) {
    return "Quarn stays set to the " + ModelName(model) + ".";
}

std::string FileModels::RememberedText(const std::string &path, const KnownFileModel &file) {
    if (file.From == KnownFileModel::Source::SameAsBackup)
        return DisplayPath(BaseName(path)) + " holds the same as the backup " +
               DisplayPath(file.Backup) + BackupOf(file.Backup) + ModelName(file.Model) + ".";
    if (file.From != KnownFileModel::Source::Remembered)
        return {};
    return "Quarn last loaded or saved " + DisplayPath(BaseName(path)) + " for a " +
           ModelName(file.Model) + ".";
}

std::string FileModels::AssumedText(const std::string &path, RadioModelId radio) {
    return "The model of " + DisplayPath(BaseName(path)) +
           " is not known (no --model was given, its name is not a backup's, no backup holds "
           "the same, and Quarn has not loaded or saved it), so it was taken for a " +
           ModelName(radio) + ", the radio's model.";
}

std::optional<std::string> FileModels::ValueInConfig(const std::string &text,
                                                     const std::string &key) {
    return BackupSettings::IniValue(text, kGroup, key);
}

std::optional<std::string> FileModels::StoredValue(const std::string &key) {
    const platform::SettingsLocation location =
        platform::SettingsLocationFor(platform::kHostSystem, platform::HostEnvironment());
    if (location.Kind != platform::SettingsLocation::Store::IniFile)
        return platform::ReadStoredSetting(location, kGroup, key);
    // The reason for a failed read is discarded, so a settings file that cannot be read looks the
    // same as one without the key.
    std::string text, why;
    if (!ReadInputFile(location.Where, kMaxConfigBytes, text, why))
        return std::nullopt;
    return ValueInConfig(text, key);
}

KnownFileModel FileModels::Find(const std::string &path) {
    // The name settles the model without opening the file, so a backup that cannot be read still
    // gets one.
    if (ModelInBackupName(path))
        return Known(path, std::nullopt);
    std::string bytes, why;
    if (!ReadInputFile(path, kMaxSaveFileBytes, bytes, why))
        return {};
    // One read serves both lookups, so the key and the comparison with the backups are based on
    // the same bytes.
    return WithBackups(Known(path, StoredValue(Key(bytes))), BackupSettings::Folder(), bytes);
}

} // namespace quarn
