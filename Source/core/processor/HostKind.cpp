#include "core/processor/HostKind.h"

#include "core/processor/Vst3Interfaces.h"

namespace HostKind
{
juce::String nameOf([[maybe_unused]] Steinberg::FUnknown* hostApplication)
{
#if QORV_TALKS_TO_VST3
    if (hostApplication == nullptr)
        return {};
    void* found = nullptr;
    if (hostApplication->queryInterface(Steinberg::Vst::IHostApplication_iid, &found) != Steinberg::kResultOk ||
        found == nullptr)
        return {};
    auto* application = static_cast<Steinberg::Vst::IHostApplication*>(found);
    Steinberg::Vst::String128 name{};
    const bool named = application->getName(name) == Steinberg::kResultOk;
    application->release();
    if (!named)
        return {};
    // Read unit by unit, within the array, whether or not the host ended its name: a UTF-16 reader takes the unit
    // after a stray surrogate half as its partner and can step over the end. A name needs no letter beyond the first
    // plane; any half, paired or not, stands as the replacement character.
    juce::String text;
    for (int i = 0; i < 128 && name[i] != 0; ++i)
    {
        const auto unit = (juce::juce_wchar)(char16_t)name[i];
        text += (unit >= 0xd800 && unit <= 0xdfff) ? (juce::juce_wchar)0xfffd : unit;
    }
    return text;
#else
    return {};
#endif
}

bool wantsRestartsAfterItsCalls(const juce::String& hostName)
{
    return hostName.containsIgnoreCase("Ardour") || hostName.containsIgnoreCase("Mixbus");
}
} // namespace HostKind
