/*
 * Fills a simulated radio with made-up but repeatable contents, using the same kind of set
 * commands a program would send. Channel values come from remainders of the channel number, with
 * different divisors so that the features mix; the other lists are fixed. Frequencies, shifts and
 * some entries depend on the model. Each value goes through RadioState::Set, and a refusal throws,
 * so the fill stops at the first bad one.
 */
#include "ChannelFill.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace quarn::radiosim {

namespace {

constexpr std::array<long, 10> kStepHz = {5000,  6250,  10000, 12500, 15000,
                                          20000, 25000, 30000, 50000, 100000};
// Step indexes used in turn, so that neighbouring channels differ.
constexpr std::array<int, 7> kStepCycle = {0, 2, 3, 6, 1, 8, 5};
constexpr std::array<const char *, 10> kNames = {"HOME", "CLUB", "RPT", "SIMPLEX", "WX",
                                                 "APRS", "SAT",  "NET", "FIELD",   "LOCAL"};

struct Band {
    long baseHz;
    long spanHz;
    long shiftHz;
};

// Number 2 is left out: index 0 gives 1, index 1 gives 3 and index 37 gives 39.
int ToneNumber(int listIndex) {
    return listIndex == 0 ? 1 : listIndex + 2;
}

long ChannelFrequency(const Band &band, int step, int seed) {
    long stepHz = kStepHz[static_cast<std::size_t>(step)];
    long channels = band.spanHz / stepHz;
    // The remainder is taken before the multiplication, which keeps the result on the step grid
    // and below baseHz + spanHz. Seed 0 with 5000 Hz steps at 144 MHz: 800 channels, 11 % 800 =
    // 11, so 144055000.
    return band.baseHz + (static_cast<long>(seed) * 37 + 11) % channels * stepHz;
}

std::string Name(int n) {
    // One channel in four has no name, so that case is present too.
    if (n % 4 == 3) {
        return "";
    }
    std::string name = kNames[static_cast<std::size_t>(n) % kNames.size()];
    if (n % 2 == 1) {
        name += std::to_string(n);
    }
    // Names are cut to eight characters: channel 13 makes "SIMPLEX13" and gets "SIMPLEX1". Names
    // can therefore repeat.
    return name.substr(0, 8);
}

void Require(RadioState::Status status) {
    if (status != RadioState::Status::Ok) {
        throw std::logic_error("fill built a value the radio refuses");
    }
}

} // namespace

// A count out of range is clamped, and slots from count on are not touched.
void FillChannels(RadioState &state, int count) {
    const bool e = state.GetModel() == Model::E;
    const Band twoMetre{144000000, 4000000, 600000};
    const Band seventyCm{e ? 430000000L : 440000000L, 9900000, e ? 7600000L : 5000000L};

    count = std::clamp(count, 0, RadioState::kSlotCount);
    for (int n = 0; n < count; ++n) {
        const Band &band = n % 3 == 2 ? seventyCm : twoMetre;
        int step = kStepCycle[static_cast<std::size_t>(n) % kStepCycle.size()];
        bool split = n % 9 == 4;
        // A split channel has its own transmit frequency, so it takes neither shift nor offset.
        int shift = split ? 0 : n % 4 == 1 ? 1 : n % 4 == 2 ? 2 : 0;
        bool reverse = shift != 0 && n % 17 == 9;
        // Tone and ctcss need different remainders of the same divisor, so they are not both on.
        bool tone = n % 5 == 1;
        bool ctcss = n % 5 == 3;
        long offset = shift == 0 ? 0 : band.shiftHz;

        char record[64];
        // Channel 0 gives "00144055000,0,0,0,0,0,,01,,07,000000000,0,0", 43 characters, which the
        // buffer holds with room to spare.
        std::snprintf(record, sizeof record, "%011ld,%d,%d,%d,%d,%d,,%02d,,%02d,%09ld,0,%d",
                      ChannelFrequency(band, step, n), step, shift, reverse ? 1 : 0, tone ? 1 : 0,
                      ctcss ? 1 : 0, ToneNumber(n * 7 % 38), ToneNumber((n * 11 + 5) % 38), offset,
                      n % 11 == 7 ? 1 : 0);

        std::string id = RadioState::ChannelId(n);
        Require(state.Set("MR 0,0," + id, record));
        if (split) {
            // The radio transmits only in the band it receives in: a split channel's transmit
            // frequency is another channel of the same band.
            char tx[32];
            // Channel 4 receives on 144993750 and, with seed 9 and the same 6250 Hz step,
            // transmits on 146150000.
            std::snprintf(tx, sizeof tx, "%011ld,%d,", ChannelFrequency(band, step, n + 5), step);
            Require(state.Set("MR 0,1," + id, tx));
        }
        Require(state.Set("MNA 0," + id, Name(n)));
    }
}

// The two models get different values for entry 6, and the CR entries are set just on the one that
// is not E.
void FillLists(RadioState &state) {
    const bool e = state.GetModel() == Model::E;
    Require(state.Set("VR 1", "00121500000,3,0,0,0,0,,09,,09,000600000,1"));
    Require(state.Set("PV 1", "00120,00130"));
    Require(state.Set("VR 2", "00145500000,2,1,0,1,0,,12,,09,000600000,0"));
    Require(state.Set("PV 2", "00140,00150"));
    Require(state.Set("VR 3", "00146520000,0,0,0,0,1,,09,,14,000000000,0"));
    Require(state.Set("PV 3", "00144,00146"));
    Require(state.Set("VR 6", e ? "00433500000,6,2,0,0,0,,09,,09,007600000,0"
                                : "00445000000,6,2,0,0,0,,09,,09,005000000,0"));
    Require(state.Set("PV 6", e ? "00430,00440" : "00440,00450"));
    Require(state.Set("PC 0", "2"));
    Require(state.Set("PC 1", "3"));
    if (!e) {
        Require(state.Set("CR 0,0", "00145000000,2,0,0,1,0,,12,,09,000000000,0"));
        Require(state.Set("CR 1,0", "00440000000,6,0,0,0,0,,09,,09,000000000,0,0"));
        Require(state.Set("CR 1,1", "00445000000,6,"));
    }
    const std::array<std::pair<const char *, const char *>, 4> dtmf = {
        {{"0123456789", "HOME"}, {"*#ABCD", "CLUB"}, {"555", ""}, {"9D", "NET"}}};
    for (std::size_t i = 0; i < dtmf.size(); ++i) {
        // Makes the two-digit numbers 00 to 03; the table must stay at ten entries or fewer for
        // this to hold.
        const std::string n = std::string(1, '0').append(std::to_string(i));
        Require(state.Set("DM " + n, dtmf[i].first));
        Require(state.Set("DMN " + n, dtmf[i].second));
    }
    Require(state.Set("TSP", "1"));
    Require(state.Set("TXH", "1"));
    Require(state.Set("PT", "4"));
}

} // namespace quarn::radiosim
