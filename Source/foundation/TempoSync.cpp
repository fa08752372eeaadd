/*
 * Turns a division index into beats from a table of straight note values, scaling by 2/3 for a
 * triplet and 1.5 for a dotted value, then converts beats into milliseconds or hertz at a tempo.
 * The labels are built once, on first use, and kept; the short labels are derived from the long
 * ones, so both lists share one index order.
 */
#include "foundation/TempoSync.h"

#include "foundation/EmptyString.h"

namespace Qorv
{
double syncDivisionBeats(int index) noexcept
{
    static constexpr double baseBeats[] = {1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0, 1.0 / 2.0, 1.0, 2.0, 4.0, 8.0, 16.0};
    index = juce::jlimit(0, numSyncDivisions - 1, index);
    // Only index 24 reaches position 8: it has no triplet or dotted forms and returns the last
    // table entry, 16 beats.
    const int position = index / 3;
    if (position >= 8)
        return 16.0;

    double beats = baseBeats[position];
    // Example: index 13 is position 4 (one beat) with remainder 1, so it gives a triplet quarter
    // of 2/3 beat.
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
    if (!isUsableTempo(bpm))
        return 250.0f;
    // At 120 bpm, index 12 (one beat) gives 1 * 60000 / 120 = 500 ms.
    return static_cast<float>(syncDivisionBeats(index) * 60000.0 / static_cast<double>(bpm));
}

double syncIndexToHz(int index, double bpm) noexcept
{
    if (!isUsableTempo(bpm))
        return 0.0;
    // At 120 bpm, index 12 gives 120 / (60 * 1) = 2 Hz.
    return bpm / (60.0 * syncDivisionBeats(index));
}

const juce::StringArray& syncDivisionLabels()
{
    static const juce::StringArray labels{"1/64",  "1/64T",  "1/64D",  "1/32", "1/32T", "1/32D",  "1/16",
                                          "1/16T", "1/16D",  "1/8",    "1/8T", "1/8D",  "1/4",    "1/4T",
                                          "1/4D",  "1/2",    "1/2T",   "1/2D", "1 bar", "1 barT", "1 barD",
                                          "2 bar", "2 barT", "2 barD", "4 bar"};
    return labels;
}

const juce::String& syncDivisionLabel(int index)
{
    return syncDivisionLabels().getReference(juce::jlimit(0, numSyncDivisions - 1, index));
}

const juce::String& syncDivisionShortLabel(int index)
{
    static const juce::StringArray shortLabels = []
    {
        juce::StringArray labels;
        // Derived from the long labels, so "2 barT" becomes "2BT" at the same index.
        for (const auto& label : syncDivisionLabels())
            labels.add(label.replace(" bar", "B"));
        return labels;
    }();
    return index >= 0 && index < numSyncDivisions ? shortLabels.getReference(index) : emptyStringFallback();
}
} // namespace Qorv
