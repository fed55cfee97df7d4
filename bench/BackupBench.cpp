// Measures what a completed read adds for its backup, with a full folder: keeping the image
// (duplicate check, atomic write, pruning to 50), listing 50 full backups with their channels
// in use (the "Open backup" list), and comparing two full images that differ everywhere.
// Run by bench/run.

#include "ImageBackup.h"
#include "ImageCompare.h"
#include "MemoryRecord.h"
#include "RadioImage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using namespace quarn;

// Gives every slot a frequency and a name that depend on slot plus salt, so images filled with
// different salts differ. Slot 0 with salt 7 gets 144000000 + 7 * 12500 = 144087500 Hz and the
// name CH7; the frequency wraps after 300 steps, the name does not.
void Fill(RadioImage &image, int salt) {
    image.ResetToDefaults();
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        const Hertz hertz = 144000000 + 12500LL * ((i + salt) % 300);
        std::string record = std::string(DefaultRecord);
        // The new text is as wide as the eleven characters it replaces, so the fields behind it
        // keep their positions.
        record.replace(0, 11, ZeroPadded(hertz, 11));
        image.Channels.RestoreUndoEntry(static_cast<std::size_t>(i),
                                        {{record, "", "CH" + std::to_string(i + salt)}, false});
    }
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarn-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on pattern holds the real directory name.
    if (!::mkdtemp(pattern.data()))
        return 2;
    const std::string folder = pattern + "/backups";
    RadioImage image;
    const std::time_t start = 1800000000;
    Clock::duration keepTotal{};
    // Ten more than the 50 that are kept, so the last ten calls also have an old backup to prune.
    const int reads = 60;
    for (int n = 0; n < reads; ++n) {
        // Filled before the clock starts, with a new salt each time so that no read repeats the
        // one before it.
        Fill(image, n);
        const auto t0 = Clock::now();
        const BackupResult result = BackUpImage(image, folder, kDefaultBackupCount, start + n);
        keepTotal += Clock::now() - t0;
        if (result.Result != BackupResult::Outcome::Kept) {
            std::fprintf(stderr, "backup %d not kept: %s\n", n, result.Error.c_str());
            return 1;
        }
    }
    const auto t1 = Clock::now();
    // The image is still the one from the last pass and only the time has moved on, so this takes
    // the duplicate path.
    const BackupResult same = BackUpImage(image, folder, kDefaultBackupCount, start + reads);
    const auto sameTime = Clock::now() - t1;

    const auto t2 = Clock::now();
    const auto catalog = BackupCatalog(folder);
    const auto listTime = Clock::now() - t2;

    RadioImage other;
    // The image kept salt 59 from the last pass. Salt 7 is 52 steps away, not a multiple of 300,
    // so every slot differs in both frequency and name.
    Fill(other, 7);
    const auto t3 = Clock::now();
    const ImageDifferences d = CompareImages(other, image);
    const auto compareTime = Clock::now() - t3;

    std::printf("keep a full image, 50 in the folder: %.2f ms per read (%d reads)\n",
                Ms(keepTotal) / reads, reads);
    std::printf("skip an identical read: %.2f ms (%s)\n", Ms(sameTime),
                same.Result == BackupResult::Outcome::Unchanged ? "skipped" : "NOT skipped");
    std::printf("list %zu backups with channels in use: %.1f ms\n", catalog.size(), Ms(listTime));
    std::printf("compare two full images (%d differences): %.2f ms\n", d.Total(), Ms(compareTime));
    std::filesystem::remove_all(pattern);
    // Exit code 0 also requires the list to hold exactly the number of backups that pruning should
    // leave.
    return catalog.size() == static_cast<std::size_t>(kDefaultBackupCount) ? 0 : 1;
}
