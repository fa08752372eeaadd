#pragma once

class QORVAudioProcessor;

namespace QorvTest
{
// The most expensive sound the synthesizer can make; the real-time test starts from it and the benchmark measures
// it, so that both speak of the same worst case.
void applyHeavyPatch(QORVAudioProcessor& p);
} // namespace QorvTest
