/*
 * Compares two radio images entry by entry and works out which differences count, by running the
 * sections' own write code against a link that only records. DifferingEntries finds the
 * candidates, TakeEntry moves one value between images, and WriteCommands or CompareImages then
 * shows what that single value changes. EntryChanges and CheckWrite do this on a scratch copy and
 * put each entry back before taking the next, so every entry is judged alone. Step lists are
 * matched to sections purely by their position in TransferSections().
 */
#include "WriteCheck.h"

#include "ImageBackup.h"
#include "RadioImage.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace quarn {

namespace {

// Runs f(kind, section) for every section whose entries the undo history keeps.
template <typename Image, typename F> void ForEachSection(Image &image, F f) {
    // The order of these calls is the order in which DifferingEntries reports. A section left out
    // here is neither compared, copied by TakeEntry nor marked.
    f(ImageEntry::Channel, image.Channels);
    f(ImageEntry::Vfo, image.Vfos);
    f(ImageEntry::CallChannel, image.CallChannels);
    f(ImageEntry::Dtmf, image.Dtmf);
    f(ImageEntry::RadioSetting, image.RadioSettings);
    f(ImageEntry::AprsSetting, image.AprsSettings);
    f(ImageEntry::SstvSetting, image.SstvSettings);
}

// Takes its arguments by value so that the marks can be levelled before the entry type's own ==
// compares the rest.
template <typename Entry> bool SameValue(Entry a, Entry b) {
    a.mark = b.mark = false;
    return a == b;
}

// A link that sends nothing: it keeps the commands a write hands it.
class CommandRecorder : public RadioLink {
public:
    std::vector<std::string> Commands;
    // No radio answers, so a query hands the caller its own default back.
    std::string QueryCommand(const std::string &, int, int, const std::string &def) override {
        return def;
    }
    void ExecuteCommand(const std::string &command) override {
        std::string text = command;
        // Strips carriage returns and blanks in whatever order they end the text: "AB 1  \r" is
        // kept as "AB 1", inner blanks included.
        while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        Commands.push_back(std::move(text));
    }
    void StepProgress() override {}
};

} // namespace

void ClearChangeMarks(RadioImage &image) {
    // The sections' own write walk clears the marks, so every section takes part without a
    // list here.
    CommandRecorder nowhere;
    // Kept and put back after the walk, so nothing a section's write does to this value outlasts
    // the call.
    const std::string dl = image.SavedDlSetting;
    for (auto &section : image.TransferSections())
        section.WriteToRadio(nowhere, true);
    // Dual waits for a closing "DL" that this walk does not send.
    image.RadioSettings.ConfirmHandedOver();
    image.SavedDlSetting = dl;
}

void CopyImage(RadioImage &from, RadioImage &into) {
    into.RadioModel = from.RadioModel;
    into.Editor.Controls.Model = from.RadioModel;
    into.SavedDlSetting = from.SavedDlSetting;
    // When this throws, the target already has the other image's model and DL value, so it is
    // neither its old self nor a copy.
    if (std::string why = LoadImageBytes(ImageBytes(from), into); !why.empty())
        throw std::runtime_error("the image could not be copied: " + why);
    into.Editor.TabSet1 = EditorPanelState::NoTab;
    // A load marks what differs from what the image held before.
    ClearChangeMarks(into);
}

std::vector<ImageEntry> DifferingEntries(const RadioImage &a, const RadioImage &b) {
    std::vector<ImageEntry> entries;
    ForEachSection(a, [&](ImageEntry::Kind kind, const auto &section) {
        if (kind == ImageEntry::CallChannel && !a.CallChannels.Available())
            return;
        const auto left = section.UndoEntries();
        // The lambda is compiled for every section type, and the assignment compiles only where
        // the list types match, hence the constexpr test. The kind test at run time then separates
        // sections that share a type.
        const auto right = [&]() {
            std::remove_cvref_t<decltype(left)> entries;
            ForEachSection(b, [&](ImageEntry::Kind other, const auto &s) {
                if constexpr (std::is_same_v<decltype(s.UndoEntries()),
                                             std::remove_cvref_t<decltype(left)>>)
                    if (other == kind)
                        entries = s.UndoEntries();
            });
            return entries;
        }();
        // Stops at the shorter list, so entries that only one image has are not reported.
        for (std::size_t i = 0; i < left.size() && i < right.size(); ++i)
            if (!SameValue(left[i], right[i]))
                entries.push_back({kind, i});
    });
    return entries;
}

void TakeEntry(const RadioImage &from, RadioImage &into, const ImageEntry &entry, bool mark) {
    ForEachSection(into, [&](ImageEntry::Kind kind, auto &target) {
        if (kind != entry.Section)
            return;
        ForEachSection(from, [&](ImageEntry::Kind other, const auto &source) {
            if constexpr (std::is_same_v<decltype(source.UndoEntries()),
                                         decltype(target.UndoEntries())>)
                if (other == kind) {
                    // The value is copied out before the target is touched, which lets both images
                    // be the same object, as in MarkEntries. An index past the list throws
                    // std::out_of_range.
                    auto value = source.UndoEntries().at(entry.Index);
                    value.mark = mark;
                    target.RestoreUndoEntry(entry.Index, value);
                }
        });
    });
}

std::vector<std::string> WriteCommands(RadioImage &image) {
    CommandRecorder recorder;
    const std::string dl = image.SavedDlSetting;
    for (auto &section : image.TransferSections())
        section.WriteToRadio(recorder, true);
    // The dual-mode value goes with the transfer's closing command.
    recorder.ExecuteCommand("DL " + image.SavedDlSetting);
    // Restored only after the DL command above is built, since that command takes the value as the
    // sections left it.
    image.SavedDlSetting = dl;
    return recorder.Commands;
}

std::vector<ReadSelection> WrittenSteps(RadioImage &image, bool all) {
    // A section with nothing to send still gets its element, which keeps the positions in line for
    // ReadSelected.
    std::vector<ReadSelection> steps;
    for (auto &section : image.TransferSections())
        steps.push_back(section.WrittenSteps(all));
    return steps;
}

// Selections {true, false, true} and {false, true} give 3. An empty list gives 0, although
// ReadSelected takes it as a read of everything.
int SelectedStepCount(const std::vector<ReadSelection> &steps) {
    int count = 0;
    for (const ReadSelection &section : steps)
        count += static_cast<int>(std::count(section.begin(), section.end(), true));
    return count;
}

void ReadSelected(RadioImage &image, RadioLink &link, const std::vector<ReadSelection> &steps,
                  const std::function<void(const std::string &)> &onSection) {
    std::size_t k = 0;
    for (auto &section : image.TransferSections()) {
        const ReadSelection only = steps.empty() ? ReadSelection{} : steps.at(k);
        // Counted before the skip below, or the sections after a skipped one would get the wrong
        // selection.
        ++k;
        // A section without a selected step must be skipped here, because an empty selection
        // passed on would read all of it.
        if (!steps.empty() && std::find(only.begin(), only.end(), true) == only.end())
            continue;
        if (onSection)
            onSection(section.Name);
        section.ReadFromRadio(link, only);
    }
}

namespace {

// The compare's lines for one entry of `to` put into a copy of `from`.
std::vector<std::string> LinesOf(RadioImage &from, RadioImage &scratch, const RadioImage &to,
                                 const ImageEntry &entry) {
    // Expects the scratch image to equal `from`, so the compare sees this entry alone; the last
    // step restores that for the next call.
    TakeEntry(to, scratch, entry, false);
    std::vector<std::string> lines;
    for (const auto &section : CompareImages(from, scratch, {.OnlyTransferred = true}).Sections)
        lines.insert(lines.end(), section.Lines.begin(), section.Lines.end());
    TakeEntry(from, scratch, entry, false);
    return lines;
}

} // namespace

std::vector<EntryChange> EntryChanges(RadioImage &from, RadioImage &to) {
    std::vector<EntryChange> changes;
    const std::vector<ImageEntry> differing = DifferingEntries(from, to);
    if (differing.empty())
        return changes;
    RadioImage scratch;
    CopyImage(from, scratch);
    for (const ImageEntry &entry : differing)
        for (const std::string &line : LinesOf(from, scratch, to, entry)) {
            // Entries with the same text join the first change that has it: two entries that both
            // give line L become one change listing both.
            auto same = std::find_if(changes.begin(), changes.end(),
                                     [&](const EntryChange &c) { return c.Text == line; });
            if (same == changes.end())
                changes.push_back({{entry}, line});
            else
                same->Entries.push_back(entry);
        }
    return changes;
}

void MarkEntries(RadioImage &image, const std::vector<ImageEntry> &entries) {
    // Source and target are one image, so the value stays and only the mark is set.
    for (const ImageEntry &entry : entries)
        TakeEntry(image, image, entry, true);
}

WriteCheckResult CheckWrite(RadioImage &written, RadioImage &radio) {
    WriteCheckResult result;
    const std::vector<ImageEntry> differing = DifferingEntries(written, radio);
    if (differing.empty())
        return result;
    RadioImage scratch;
    CopyImage(written, scratch);
    std::vector<std::string> sent = WriteCommands(scratch);
    // std::includes needs both lists sorted; the sending order plays no part in the check.
    std::sort(sent.begin(), sent.end());
    for (const ImageEntry &entry : differing) {
        // The radio's value in place of the written one: a write of it must send every
        // command the written value sent, else the radio does not keep what it was sent. A
        // value the write left out (one the radio cannot be sent) sends nothing to miss.
        TakeEntry(radio, scratch, entry, false);
        std::vector<std::string> kept = WriteCommands(scratch);
        std::sort(kept.begin(), kept.end());
        // Put back before LinesOf runs, which needs the scratch image equal to the written one.
        TakeEntry(written, scratch, entry, false);
        // With A and B sent, a kept list of A, B, C passes, while A, C fails for want of B.
        if (!std::includes(kept.begin(), kept.end(), sent.begin(), sent.end())) {
            // Recorded even if the compare has no line for it, so Same() depends on the entries
            // and not on the lines.
            result.Entries.push_back(entry);
            for (const std::string &line : LinesOf(written, scratch, radio, entry))
                if (std::find(result.Lines.begin(), result.Lines.end(), line) == result.Lines.end())
                    result.Lines.push_back(line);
        }
    }
    return result;
}

} // namespace quarn
