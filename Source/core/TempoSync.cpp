/*
 * Maps a sync-rate index to a length in beats, and from that to milliseconds or hertz at a tempo,
 * plus its label. Indexes go in groups of three per base length: straight, then triplet, then
 * dotted.
 */
#include "core/TempoSync.h"

#include "core/ParameterChoices.h"

namespace Qorv
{
double syncDivisionBeats(int index) noexcept
{
    static constexpr double baseBeats[] = {1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0, 1.0 / 2.0, 1.0, 2.0, 4.0, 8.0, 16.0};
    index = juce::jlimit(0, numSyncDivisions - 1, index);
    // Index 10 is position 3 (half a beat) with remainder 1, giving 0.5 * 2/3 = 0.333 beats, which
    // is 166.7 ms at 120 bpm.
    const int position = index / 3;
    if (position >= 8)
        return 16.0;

    double beats = baseBeats[position];
    switch (index % 3)
    {
        case 1:
            beats *= 2.0 / 3.0;
            break;
        case 2:
            beats *= 1.5;
            break;
        default:
            break;
    }
    return beats;
}

float syncIndexToMs(int index, float bpm) noexcept
{
    // An unusable tempo falls back to 250 ms here and to 0 Hz below.
    if (!isUsableTempo(bpm))
        return 250.0f;
    return static_cast<float>(syncDivisionBeats(index) * 60000.0 / static_cast<double>(bpm));
}

double syncIndexToHz(int index, double bpm) noexcept
{
    if (!isUsableTempo(bpm))
        return 0.0;
    return bpm / (60.0 * syncDivisionBeats(index));
}

const juce::String& syncDivisionLabel(int index)
{
    // Built on the first call and reused; an out-of-range index is clamped.
    static const juce::StringArray labels = getSyncRateChoices();
    return labels.getReference(juce::jlimit(0, numSyncDivisions - 1, index));
}
} // namespace Qorv
