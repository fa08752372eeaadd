// What the Ardour session scripts compare against, from QORV's own code: a factory program's values, a set of
// values off every default, and the state a saved session holds for the plug-in. Every list is one line per
// parameter, "<name>\t<normalised value>", the name being the one a host shows; lines starting with '#' say what
// the list is.
//
//   qorv_ardour_expect program <index>     the values after the host picks that program on a fresh instance
//   qorv_ardour_expect scrambled           a value for every parameter, on its grid and away from its default
//   qorv_ardour_expect state <file>        the plug-in state in an Ardour session or preset file: its preset, then
//                                          its values

#include "core/processor/PluginProcessor.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

namespace
{
std::vector<juce::RangedAudioParameter*> hostParameters(QORVAudioProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> result;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            result.push_back(ranged);
    return result;
}

juce::String hostName(const juce::RangedAudioParameter& parameter)
{
    // The VST3 wrapper hands hosts the name cut to this length.
    return parameter.getName(128);
}

// The scripts find parameters by the name the host shows, so two parameters sharing one would be mixed up.
bool namesAreUnique(QORVAudioProcessor& processor)
{
    std::set<juce::String> seen;
    for (auto* parameter : hostParameters(processor))
        if (!seen.insert(hostName(*parameter)).second)
        {
            std::cerr << "two parameters are both named \"" << hostName(*parameter) << "\"\n";
            return false;
        }
    return true;
}

void printValues(QORVAudioProcessor& processor)
{
    for (auto* parameter : hostParameters(processor))
        std::printf("%s\t%.9g\n", hostName(*parameter).toRawUTF8(), (double)parameter->getValue());
}

int printProgram(QORVAudioProcessor& processor, int program)
{
    if (!juce::isPositiveAndBelow(program, processor.getNumPrograms()))
    {
        std::cerr << "no program " << program << "\n";
        return 1;
    }
    processor.setCurrentProgram(program);
    if (processor.getCurrentProgram() != program)
    {
        std::cerr << "program " << program << " did not apply\n";
        return 1;
    }
    std::printf("# program %d\t%s\n", program, processor.getProgramName(program).toRawUTF8());
    printValues(processor);
    return 0;
}

// A value the parameter can hold exactly (its own snapping applied) that is not its default: a session that loses
// it and falls back to the default is caught.
float offDefault(const juce::RangedAudioParameter& parameter, int position)
{
    const float fallback = parameter.getDefaultValue();
    const int steps = parameter.getNumSteps();
    const bool stepped = steps > 1 && steps < 0x7fffffff;
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        float wanted;
        if (stepped)
        {
            const int index = juce::roundToInt(fallback * (float)(steps - 1)) + 1 + position + attempt;
            wanted = (float)(index % steps) / (float)(steps - 1);
        }
        else
        {
            // Spread over the range by the golden ratio, clear of both ends.
            const double spread = std::fmod(0.618033988749895 * (position + 1 + attempt), 1.0);
            wanted = (float)(0.05 + 0.9 * spread);
        }
        const float snapped = parameter.convertTo0to1(parameter.convertFrom0to1(wanted));
        if (std::abs(snapped - fallback) > 1.0e-3f)
            return snapped;
    }
    return fallback < 0.5f ? 1.0f : 0.0f;
}

int printScrambled(QORVAudioProcessor& processor)
{
    std::printf("# scrambled\n");
    int position = 0;
    for (auto* parameter : hostParameters(processor))
    {
        parameter->setValueNotifyingHost(offDefault(*parameter, position++));
        // What the parameter holds, not what was asked: the host reads it back from the plug-in.
        std::printf("%s\t%.9g\n", hostName(*parameter).toRawUTF8(), (double)parameter->getValue());
    }
    return 0;
}

// Ardour's VST3 preset stream for QORV: a preset file is one, a session file holds it, base64, as the first chunk of
// a processor named QORV.
juce::MemoryBlock findChunk(const juce::File& sessionFile)
{
    juce::MemoryBlock result;
    if (sessionFile.loadFileAsData(result) && result.getSize() > 4 && std::memcmp(result.getData(), "VST3", 4) == 0)
        return result;
    result.reset();
    const auto session = juce::parseXML(sessionFile);
    if (session == nullptr)
        return result;
    std::function<const juce::XmlElement*(const juce::XmlElement&)> find =
        [&](const juce::XmlElement& element) -> const juce::XmlElement*
    {
        if (element.hasTagName("Processor") && element.getStringAttribute("name") == "QORV")
        {
            for (auto* child : element.getChildIterator())
                for (auto* grandChild : child->getChildIterator())
                    if (grandChild->hasTagName("chunk"))
                        return grandChild;
        }
        for (auto* child : element.getChildIterator())
            if (auto* found = find(*child))
                return found;
        return nullptr;
    };
    if (auto* chunk = find(*session))
    {
        juce::MemoryOutputStream decoded(result, false);
        juce::Base64::convertFromBase64(decoded, chunk->getAllSubText().trim());
    }
    return result;
}

int printState(QORVAudioProcessor& processor, const juce::File& sessionFile)
{
    const auto chunk = findChunk(sessionFile);
    // The plug-in's own state sits inside Ardour's stream, behind its four-byte mark.
    const auto* begin = static_cast<const char*>(chunk.getData());
    const auto* end = begin + chunk.getSize();
    const char mark[] = "VC2!";
    const auto* found = std::search(begin, end, mark, mark + 4);
    const int start = (int)(found - begin);
    if (found == end)
    {
        std::cerr << sessionFile.getFullPathName() << " holds no QORV state\n";
        return 1;
    }
    const auto* state = static_cast<const char*>(chunk.getData()) + start;
    const int size = (int)chunk.getSize() - start;
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state, size);
    if (xml == nullptr)
    {
        std::cerr << "the QORV state in " << sessionFile.getFullPathName() << " is unreadable\n";
        return 1;
    }
    processor.setStateInformation(state, size);
    std::printf("# preset %s\t%s\n", xml->getStringAttribute("presetIndex", "none").toRawUTF8(),
                xml->getStringAttribute("presetName").toRawUTF8());
    printValues(processor);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<QORVAudioProcessor>();
    if (!namesAreUnique(*processor))
        return 1;

    const juce::String command = argc > 1 ? argv[1] : "";
    if (command == "program" && argc == 3)
        return printProgram(*processor, juce::String(argv[2]).getIntValue());
    if (command == "scrambled" && argc == 2)
        return printScrambled(*processor);
    if (command == "state" && argc == 3)
        return printState(*processor, juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));

    std::cerr << "usage: qorv_ardour_expect program <index> | scrambled | state <session or preset file>\n";
    return 2;
}
