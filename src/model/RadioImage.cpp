/*
 * Ties the sections of the radio image together, so that reset, transfer, save file, undo and
 * status notes treat them as one whole. Transfers and save files walk tables of closures built on
 * demand, which call back into the sections held by the image. A load runs in two halves: parsing
 * gathers closures that hold the new values, and running them changes the image and clears the
 * undo history. The notes merge what the sections report about values that were skipped, shortened
 * or not known.
 */
#include "RadioImage.h"

#include "InputFile.h"

namespace quarn {

// The stored closure holds this, and Undo holds the address of a member. Both stay valid because
// an image cannot be copied.
RadioImage::RadioImage() {
    // The radio settings' reset also stores the DTMF options shown on the same tab.
    RadioSettings.ResetDtmfOptions = [this] { Dtmf.ResetOptions(); };
    Undo = &History;
    JoinUndoSections();
}

// JoinUndo is a template on the section's own UndoEntry type, so the sections are listed by hand
// instead of being walked in a loop.
void RadioImage::JoinUndoSections() {
    JoinUndo(Channels);
    JoinUndo(Vfos);
    JoinUndo(CallChannels);
    JoinUndo(Dtmf);
    JoinUndo(RadioSettings);
    JoinUndo(AprsSettings);
    JoinUndo(SstvSettings);
}

// The closures refer to the sections inside this image, so the returned list must not outlive it.
std::vector<RadioImage::TransferSection> RadioImage::TransferSections() {
    std::vector<TransferSection> sections;
    // A list section or settings block that reads, writes and selects by its own names.
    auto add = [&sections](std::string name, auto &section) {
        // The parameter is itself a reference to a member of the image, so the closures stay valid
        // after add returns.
        sections.push_back(
            {std::move(name), [&section] { return section.CommandCount(); },
             [&section](RadioLink &link, const ReadSelection &only) {
                 section.ReadFromRadio(link, only);
             },
             [&section](RadioLink &link, bool all) { section.WriteToRadio(link, all); },
             [&section](bool all) { return section.WrittenSteps(all); }});
    };
    add("memory channels", Channels);
    add("VFOs", Vfos);
    // With model E the call channels take no step and send nothing.
    add("call channels", CallChannels);
    add("DTMF memories", Dtmf);
    add("radio settings", RadioSettings);
    // The extras belong to RadioSettings too but go through methods with names of their own, so
    // add cannot build this entry.
    sections.push_back(
        {"radio settings extras", [this] { return RadioSettings.ExtrasCommandCount(); },
         [this](RadioLink &link, const ReadSelection &only) {
             RadioSettings.ReadExtrasFromRadio(link, only);
         },
         [this](RadioLink &link, bool all) { RadioSettings.WriteExtrasToRadio(link, all); },
         [this](bool all) { return RadioSettings.WrittenExtrasSteps(all); }});
    add("APRS settings", AprsSettings);
    add("SSTV settings", SstvSettings);
    return sections;
}

// The counts are asked for anew on each call, so a total kept from before a change of model may no
// longer fit.
int RadioImage::TransferStepCount() {
    int steps = 0;
    for (const auto &section : TransferSections())
        steps += section.CommandCount();
    return steps;
}

// Load and save both walk this list, and parsing takes the lines in turn from one reader. The
// order here is therefore the layout of the file: moving an entry would make existing files reach
// the wrong section.
std::vector<RadioImage::FileSection> RadioImage::FileSections() {
    std::vector<FileSection> sections;
    sections.push_back({"memory channels",
                        [this](SaveFileReader &reader) { return Channels.ParseFile(reader); },
                        [this](SaveFileWriter &writer) { Channels.SaveToFile(writer); }});
    sections.push_back({"VFOs", [this](SaveFileReader &reader) { return Vfos.ParseFile(reader); },
                        [this](SaveFileWriter &writer) { Vfos.SaveToFile(writer); }});
    sections.push_back({"call channels",
                        [this](SaveFileReader &reader) { return CallChannels.ParseFile(reader); },
                        [this](SaveFileWriter &writer) { CallChannels.SaveToFile(writer); }});
    sections.push_back({"DTMF memories",
                        [this](SaveFileReader &reader) { return Dtmf.ParseFile(reader); },
                        [this](SaveFileWriter &writer) { Dtmf.SaveToFile(writer); }});

    sections.push_back({"radio settings",
                        [this](SaveFileReader &reader) { return RadioSettings.ParseFile(reader); },
                        [this](SaveFileWriter &writer) { RadioSettings.SaveToFile(writer); }});
    sections.push_back({"APRS settings",
                        [this](SaveFileReader &reader) { return AprsSettings.ParseFile(reader); },
                        [this](SaveFileWriter &writer) { AprsSettings.SaveToFile(writer); }});
    sections.push_back({"SSTV settings",
                        [this](SaveFileReader &reader) { return SstvSettings.ParseFile(reader); },
                        [this](SaveFileWriter &writer) { SstvSettings.SaveToFile(writer); }});
    // The model-E extras stand last, after everything else.
    sections.push_back(
        {"radio settings extras",
         [this](SaveFileReader &reader) { return RadioSettings.ParseExtrasFile(reader); },
         [this](SaveFileWriter &writer) { RadioSettings.SaveExtrasToFile(writer); }});
    return sections;
}

void RadioImage::ResetToDefaults() {
    Channels.ResetToDefaults();
    Vfos.ResetToDefaults();
    CallChannels.ResetToDefaults();
    Dtmf.ResetToDefaults();
    RadioSettings.ResetToDefaults();
    AprsSettings.ResetToDefaults();
    SstvSettings.ResetToDefaults();
    // Cleared after the sections are reset, so no earlier undo entry can bring back values from
    // before it.
    History.Clear();
    Origin = ImageOrigin::Defaults;
}

void RadioImage::CollectEditorEntry() {
    // Each list stores the editor only while its own tab is shown.
    Channels.CollectFromEditor();
    Vfos.CollectFromEditor();
    CallChannels.CollectFromEditor();
    Dtmf.CollectFromEditor();
}

void RadioImage::ShowEditorEntry() {
    // A negative index means no entry is current, and the grid row decides. Grid rows count from 1
    // and entries from 0: index -1 with row 4 gives entry 3, while index 7 gives 7 whatever the
    // row.
    auto current = [](int index, int gridRow) { return index >= 0 ? index : gridRow - 1; };
    switch (Editor.TabSet1) {
    case EditorPanelState::ChannelsTab:
        Channels.ShowInEditor(current(Channels.CurrentIndex, Editor.ChannelGridRow));
        break;
    case EditorPanelState::VfoTab:
        Vfos.ShowInEditor(current(Vfos.CurrentIndex, Editor.VfoGridRow));
        break;
    case EditorPanelState::CallTab:
        CallChannels.ShowInEditor(current(CallChannels.CurrentIndex, Editor.CallGridRow));
        break;
    case EditorPanelState::DtmfTab:
        Dtmf.ShowInEditor(current(Dtmf.CurrentIndex, Editor.DtmfGridRow));
        break;
    default:
        break;
    }
}

namespace {

// "a, b and 3 more": a list that stays one status-bar line however many entries hold odd values.
std::string ListedShort(const std::vector<std::string> &items, std::size_t most = 12) {
    // With 15 items and the default limit, the first 12 are joined and " and 3 more" follows.
    // Exactly 12 items get no such ending, and an empty list gives an empty text.
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < most; ++i)
        text += (i == 0 ? "" : ", ") + items[i];
    if (items.size() > most)
        text += " and " + std::to_string(items.size() - most) + " more";
    return text;
}

} // namespace

std::vector<std::string> RadioImage::UnknownValues() const {
    std::vector<std::string> values;
    auto add = [&values](const std::vector<std::string> &more) {
        values.insert(values.end(), more.begin(), more.end());
    };
    add(Channels.UnknownValues());
    add(Vfos.UnknownValues());
    // With any other model the call channels' values are left out of the list.
    if (RadioModel == kModelA)
        add(CallChannels.UnknownValues());
    add(Dtmf.UnknownValues());
    // The blocks have different types, so the list names the base pointer type; a plain braced
    // list of their addresses would not compile.
    for (const SettingsBlock *block :
         std::initializer_list<const SettingsBlock *>{&RadioSettings, &AprsSettings, &SstvSettings})
        add(block->UnknownValues());
    return values;
}

std::string RadioImage::UnknownValuesNote(bool fromRadio) const {
    const std::vector<std::string> values = UnknownValues();
    if (values.empty())
        return {};
    return std::string(fromRadio ? "The radio" : "The file") +
           " holds values Quarn does not know, left as they are: " + ListedShort(values) + ".";
}

// Reads what the sections noted while writing, so it is meaningful only after an upload and before
// those notes are replaced.
std::string RadioImage::UploadNote() const {
    std::vector<std::string> skipped, fitted, leftAlone = Vfos.LeftAlone();
    // Both iterators must belong to one vector, so Dtmf.LeftAlone() has to return a reference, not
    // a copy.
    leftAlone.insert(leftAlone.end(), Dtmf.LeftAlone().begin(), Dtmf.LeftAlone().end());
    for (int memory : Dtmf.Fitted())
        fitted.push_back("DTMF memory " + ZeroPadded(memory, 2));
    for (const SettingsBlock *block :
         std::initializer_list<const SettingsBlock *>{&RadioSettings, &AprsSettings, &SstvSettings}) {
        for (const std::string &caption : block->Skipped())
            skipped.push_back(caption);
        for (const std::string &caption : block->Fitted())
            fitted.push_back(caption);
        for (const std::string &value : block->LeftAlone())
            leftAlone.push_back(value);
    }
    std::string note;
    if (!skipped.empty())
        note = "Not sent, the radio cannot take their values: " + ListedShort(skipped) + ".";
    // The leading space is added only when a sentence already stands in the note.
    if (!fitted.empty())
        note += std::string(note.empty() ? "" : " ") +
                "Sent as far as the radio keeps them (cut or in upper case): " +
                ListedShort(fitted) + ".";
    if (!leftAlone.empty())
        note += std::string(note.empty() ? "" : " ") +
                "Left as the radio has them, since Quarn does not know their values: " +
                ListedShort(leftAlone) + ".";
    return note;
}

// The reader is gone when the returned function runs, so the closures from the sections must carry
// their parsed values themselves. An error thrown while parsing leaves before any of them has run.
std::function<void()> RadioImage::ParseAllSections(ByteSource &source) {
    SaveFileReader reader(source);
    std::vector<std::function<void()>> stores;
    for (auto &section : FileSections())
        stores.push_back(section.Parse(reader));
    reader.ReadEnd();
    return [this, stores = std::move(stores)] {
        for (auto &store : stores)
            store();
        // From here on the old image is gone: its undo entries would restore values into the wrong
        // one, and the editor must show the loaded channel. The flag is cleared after these steps,
        // so a mark set on the way does not remain.
        History.Clear();
        Channels.ShowInEditor(Editor.ChannelGridRow - 1);
        UnsavedChanges = false;
        Origin = ImageOrigin::Loaded;
    };
}

// The second pair of parentheses runs the returned function, which is reached only if parsing did
// not throw.
void RadioImage::LoadAllSections(ByteSource &source) {
    ParseAllSections(source)();
}

// The caller must test the result before calling it, since calling an empty std::function throws.
// On success error is left untouched.
std::function<void()> RadioImage::ParseFile(const std::string &path, std::string &error) {
    const std::string shown = EscapeControlCharacters(path);
    std::string bytes, why;
    if (!ReadInputFile(path, kMaxSaveFileBytes, bytes, why)) {
        error = "Could not open " + shown + ". " + why + ".";
        return {};
    }
    const std::string failed = "Could not load " + shown + ": ";
    if (bytes.empty()) {
        error = failed + "the file is empty. Nothing was changed.";
        return {};
    }
    // Only parsing is covered here. The caller runs the stores later, so what they throw does not
    // arrive in these handlers, and "Nothing was changed" holds for the failures reported below.
    try {
        StringByteSource source(std::move(bytes));
        return ParseAllSections(source);
    } catch (const FileError &e) {
        why = e.Reason().empty() ? "line " + std::to_string(e.LineNumber()) + " cannot be read"
                                 : e.Reason();
    } catch (const std::exception &e) {
        why = EscapeControlCharacters(e.what());
    }
    error = failed + why + ". Nothing was changed.";
    return {};
}

// If a section throws, the flag is not reached and the changes still count as unsaved. Unlike a
// load, saving does not clear the undo history here.
void RadioImage::SaveAllSections(SaveFileWriter &writer) {
    for (auto &section : FileSections())
        section.Save(writer);
    UnsavedChanges = false;
}

} // namespace quarn
