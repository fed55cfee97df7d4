#pragma once

#include "MemoryRecord.h"

#include <optional>
#include <string>

namespace quarn {

// One of the radio's two bands, the frequencies from Low up to (not including) End. The
// memory editor holds its frequencies in these bands and the CSV import stores only what they
// hold, so both take them, and the words that name them, from here.
struct FrequencyBand {
    Hertz Low = 0;
    Hertz End = 0;

    bool Holds(Hertz f) const { return f >= Low && f < End; }
    // The band's top edge as the editor shows it: 1 kHz below End (173.999, 479.999 MHz).
    Hertz Top() const { return End - 1000; }
    // The band's first and last frequency on a channel step: the lowest multiple of the step
    // at or above Low, the highest at or below Top(). Without a step (0 or less) the edges.
    Hertz FirstOnStep(Hertz step) const;
    Hertz LastOnStep(Hertz step) const;
    // "118.000 to 173.999 MHz".
    std::string Text(char separator) const;
};

inline constexpr FrequencyBand kVhfBand{118000000, 174000000};
inline constexpr FrequencyBand kUhfBand{400000000, 480000000};

// The band a split channel received on rx transmits in: the radio transmits only in the band
// it receives in. The editor checks it for receive frequencies from 118 up to 173.999 MHz and
// from 400 up to 479 MHz; other receive frequencies have none here.
std::optional<FrequencyBand> TransmitBandOf(Hertz rx);

// The step of a step list item in hertz; 0 for no choice.
Hertz StepHertzOf(int stepIndex);

// Why a transmit frequency (given as the text the user sees) cannot be held: "transmit
// frequency 440.200 MHz is outside the band of the receive frequency (118.000 to 173.999
// MHz), where the radio transmits only". The editor's hint and the CSV import's skip reason.
std::string TransmitOutsideBandText(const std::string &txText, const FrequencyBand &band,
                                    char separator);

} // namespace quarn
