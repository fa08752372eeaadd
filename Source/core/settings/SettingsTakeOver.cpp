/*
 * Copies the values of an earlier settings file to a new path once. The earlier file is opened
 * read-only, and the new one is written with a single immediate save.
 */
#include "core/settings/SettingsTakeOver.h"

bool takeOverSettingsFile(const juce::File& earlier, const juce::File& present,
                          const juce::PropertiesFile::Options& options)
{
    if (present.exists() || !earlier.existsAsFile())
        return false;

    auto readOnly = options;
    // With doNotSave set, the earlier file is never written back, so its contents stay as they
    // were found.
    readOnly.doNotSave = true;
    const juce::PropertiesFile found(earlier, readOnly);
    if (!found.isValidFile())
        return false;

    auto writeNow = options;
    writeNow.millisecondsBeforeSaving = -1; // saved below, once, not by a timer
    juce::PropertiesFile taken(present, writeNow);
    taken.addAllPropertiesFrom(found);
    return taken.save();
}
