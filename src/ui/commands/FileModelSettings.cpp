/*
 * Keeps one settings value per file key, holding the file's radio model and the time it was last
 * used. Value reads an entry back as text, and Remember writes one and then trims the group to its
 * limit. Both build the full name with KeyOf, so they meet at the same entry.
 */
#include "FileModelSettings.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace quarn {

namespace {

QString KeyOf(const std::string &key) {
    return QString::fromLatin1(FileModels::kGroup) + '/' + QString::fromStdString(key);
}

} // namespace

std::optional<std::string> FileModelSettings::Value(const std::string &key) {
    const QVariant value = QSettings("Bovanti", "Quarn").value(KeyOf(key));
    if (!value.isValid())
        return std::nullopt;
    // A value with a comma reads back as a list, as it would for quarnctl's reader.
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    return text.toStdString();
}

void FileModelSettings::Remember(const std::string &key, RadioModelId model, std::time_t now) {
    QSettings settings("Bovanti", "Quarn");
    // Stored before the entries are counted, so the new one is part of the total. A key that is
    // already there is overwritten and does not add to it.
    settings.setValue(KeyOf(key), QString::fromStdString(
                                      FileModels::Value(model, static_cast<std::int64_t>(now))));
    // Inside the group childKeys gives the bare keys, and the value and remove calls below take
    // them without the group's prefix.
    settings.beginGroup(QString::fromLatin1(FileModels::kGroup));
    const QStringList keys = settings.childKeys();
    // Exactly kMaximum entries are still allowed; one more starts the trimming.
    // FileModels::Overflow picks the keys to drop from the full set of pairs.
    if (static_cast<std::size_t>(keys.size()) > FileModels::kMaximum) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const QString &k : keys)
            entries.emplace_back(k.toStdString(), settings.value(k).toString().toStdString());
        for (const std::string &drop : FileModels::Overflow(entries))
            settings.remove(QString::fromStdString(drop));
    }
    settings.endGroup();
    // Writes the change out now, so that another program reading the settings file does not have
    // to wait for Qt to do it.
    settings.sync();
}

} // namespace quarn
