/*
 * Places frequencies in the radio's two bands and words the refusal of a transmit frequency
 * outside its band; the step methods give a band's outermost usable channels.
 */
#include "FrequencyBands.h"

namespace quarn {

Hertz FrequencyBand::FirstOnStep(Hertz step) const {
    if (step <= 0)
        return Low;
    // Rounds up: Low 118000000 with step 15000 gives 118014999 / 15000 = 7867, so 118005000.
    return (Low + step - 1) / step * step;
}

Hertz FrequencyBand::LastOnStep(Hertz step) const {
    if (step <= 0)
        return Top();
    return Top() / step * step;
}

std::string FrequencyBand::Text(char separator) const {
    return FormatFixedMHz(Low, 3, separator) + " to " + FormatFixedMHz(Top(), 3, separator) +
           " MHz";
}

std::optional<FrequencyBand> TransmitBandOf(Hertz rx) {
    if (rx >= kVhfBand.Low && rx < kVhfBand.Top())
        return kVhfBand;
    // Both upper bounds are exclusive, so 173.999 MHz and 479 MHz themselves get no band, although
    // Holds accepts them.
    if (rx >= kUhfBand.Low && rx < 479000000)
        return kUhfBand;
    return std::nullopt;
}

Hertz StepHertzOf(int stepIndex) {
    if (stepIndex < 0 || stepIndex >= static_cast<int>(StepTable.size()))
        return 0;
    return StepTable[static_cast<std::size_t>(stepIndex)].hertz;
}

std::string TransmitOutsideBandText(const std::string &txText, const FrequencyBand &band,
                                    char separator) {
    return "transmit frequency " + txText + " MHz is outside the band of the receive frequency (" +
           band.Text(separator) + "), where the radio transmits only";
}

} // namespace quarn
