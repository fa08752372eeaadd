// The wavetable readers of Qorv::WavetableLoader, one target per format: QORV_FUZZ_FORMAT is "wav" (RIFF chunks,
// the optional "clm " frame size and JUCE's decoder), "wt" (Surge's "vawt" header with float or 16-bit frames) or
// "vitaltable" (Vital's JSON with Base64 "wave_data" keyframes).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QorvFuzz::initialiseProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QorvFuzz::checkWavetableInput(data, size, QORV_FUZZ_FORMAT);
    return 0;
}
