#pragma once

#include "ImageCompare.h"
#include "RadioLink.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quarn {

class RadioImage;

// One entry of an image as the undo history keeps it: a memory channel, a VFO, a call
// channel, a DTMF memory, or one value of a settings block.
struct ImageEntry {
    enum Kind { Channel, Vfo, CallChannel, Dtmf, RadioSetting, AprsSetting, SstvSetting };
    Kind Section = Channel;
    std::size_t Index = 0;
    bool operator==(const ImageEntry &) const = default;
};

// Clears every change mark of the image, as a write of everything does, without a radio.
void ClearChangeMarks(RadioImage &image);

// Copies every value a save file holds from one image into another, with the model and no
// change mark; the copy shows no entry in its editor, so nothing an editor holds is stored
// into it later.
void CopyImage(RadioImage &from, RadioImage &into);

// The entries whose values differ between two images of the same model (marks aside), in
// save-file order. Call channels count only for the model that has them.
std::vector<ImageEntry> DifferingEntries(const RadioImage &a, const RadioImage &b);

// Takes one entry's value from another image, with the given change mark.
void TakeEntry(const RadioImage &from, RadioImage &into, const ImageEntry &entry, bool mark);

// Every command a write of everything would send for the image, in order, each without its
// carriage return and trailing blanks (the radio pads its texts with blanks). The image's
// marks are cleared, as a write clears them: use it on a copy.
std::vector<std::string> WriteCommands(RadioImage &image);

// The read steps a write of the image sends, per transfer section, and how many steps a read
// of that selection takes.
std::vector<ReadSelection> WrittenSteps(RadioImage &image, bool all);
int SelectedStepCount(const std::vector<ReadSelection> &steps);
// Reads the selected steps of every section into the image (an empty list reads everything).
void ReadSelected(RadioImage &image, RadioLink &link, const std::vector<ReadSelection> &steps,
                  const std::function<void(const std::string &section)> &onSection = {});

// One line of a compare with the entries it stands for (the values of one setting share it).
struct EntryChange {
    std::vector<ImageEntry> Entries;
    std::string Text; // "Channel 012: name RPT -> RPT2", from -> to
};
// Every entry that a write to `from`'s radio would change to `to`'s value, each with the
// compare's line for it, in save-file order; what the model does not transfer is left out.
std::vector<EntryChange> EntryChanges(RadioImage &from, RadioImage &to);

// Marks the entries in the image, as an edit marks them.
void MarkEntries(RadioImage &image, const std::vector<ImageEntry> &entries);

// What the radio keeps against what was written to it. `radio` is the written image with the
// written entries read back from the radio. A value the radio keeps in another form than it
// was written (an empty text sent as its stand-in, a text the radio pads) is no difference as
// long as a write of it would send every command the written value sent; nor is a value the
// write left out.
struct WriteCheckResult {
    std::vector<ImageEntry> Entries; // the entries the radio keeps otherwise
    std::vector<std::string> Lines;  // "Channel 012: name LONGNAME -> LONGNA", written -> kept
    bool Same() const { return Entries.empty(); }
};
WriteCheckResult CheckWrite(RadioImage &written, RadioImage &radio);

} // namespace quarn
