#include "RadioImage.h"

namespace quarn {

std::vector<RadioImage::TransferSection> RadioImage::TransferSections()
{
    std::vector<TransferSection> sections;
    sections.push_back({"memory channels", [this] { return Channels.CommandCount(); },
                        [this](RadioLink &link) { Channels.ReadFromRadio(link); },
                        [this](RadioLink &link, bool all) { Channels.WriteToRadio(link, all); }});
    sections.push_back({"VFOs", [this] { return Vfos.CommandCount(); },
                        [this](RadioLink &link) { Vfos.ReadFromRadio(link); },
                        [this](RadioLink &link, bool all) { Vfos.WriteToRadio(link, all); }});
    // With model E the call channels take no step and send nothing.
    sections.push_back(
        {"call channels", [this] { return CallChannels.CommandCount(); },
         [this](RadioLink &link) { CallChannels.ReadFromRadio(link); },
         [this](RadioLink &link, bool all) { CallChannels.WriteToRadio(link, all); }});
    sections.push_back({"DTMF memories", [this] { return Dtmf.CommandCount(); },
                        [this](RadioLink &link) { Dtmf.ReadFromRadio(link); },
                        [this](RadioLink &link, bool all) { Dtmf.WriteToRadio(link, all); }});
    return sections;
}

int RadioImage::TransferStepCount()
{
    int steps = 0;
    for (const auto &section : TransferSections())
        steps += section.CommandCount();
    return steps;
}

std::vector<RadioImage::FileSection> RadioImage::FileSections()
{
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
    return sections;
}

void RadioImage::ResetToDefaults()
{
    Channels.ResetToDefaults();
    Vfos.ResetToDefaults();
    CallChannels.ResetToDefaults();
    Dtmf.ResetToDefaults();
    Origin = ImageOrigin::Defaults;
}

void RadioImage::CollectEditorEntry()
{
    // Each list stores the editor only while its own tab is shown.
    Channels.CollectFromEditor();
    Vfos.CollectFromEditor();
    CallChannels.CollectFromEditor();
    Dtmf.CollectFromEditor();
}

void RadioImage::ShowEditorEntry()
{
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

std::function<void()> RadioImage::ParseAllSections(ByteSource &source)
{
    SaveFileReader reader(source);
    std::vector<std::function<void()>> stores;
    for (auto &section : FileSections())
        stores.push_back(section.Parse(reader));
    return [this, stores = std::move(stores)] {
        for (auto &store : stores)
            store();
        Channels.ShowInEditor(Editor.ChannelGridRow - 1);
        UnsavedChanges = false;
        Origin = ImageOrigin::Loaded;
    };
}

void RadioImage::LoadAllSections(ByteSource &source) { ParseAllSections(source)(); }

void RadioImage::SaveAllSections(SaveFileWriter &writer)
{
    for (auto &section : FileSections())
        section.Save(writer);
    UnsavedChanges = false;
}

} // namespace quarn
