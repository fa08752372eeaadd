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
    name[127] = 0; // a host that fills every character leaves no end
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name)));
#else
    return {};
#endif
}

bool wantsRestartsAfterItsCalls(const juce::String& hostName)
{
    return hostName.containsIgnoreCase("Ardour") || hostName.containsIgnoreCase("Mixbus");
}
} // namespace HostKind
