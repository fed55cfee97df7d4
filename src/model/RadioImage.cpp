#include "RadioImage.h"

namespace quarn {

std::vector<RadioImage::TransferSection> RadioImage::TransferSections()
{
    std::vector<TransferSection> sections;
    sections.push_back({"memory channels", [this] { return Channels.CommandCount(); },
                        [this](RadioLink &link) { Channels.ReadFromRadio(link); },
                        [this](RadioLink &link, bool all) { Channels.WriteToRadio(link, all); }});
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
    return sections;
}

void RadioImage::ResetToDefaults()
{
    Channels.ResetToDefaults();
    Origin = ImageOrigin::Defaults;
}

void RadioImage::CollectEditorEntry()
{
    if (Editor.ChannelsShown())
        Channels.CollectFromEditor();
}

void RadioImage::ShowEditorEntry()
{
    if (Editor.ChannelsShown())
        Channels.ShowInEditor(Channels.CurrentIndex >= 0 ? Channels.CurrentIndex
                                                         : Editor.ChannelGridRow - 1);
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
