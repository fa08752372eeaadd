#include "support/TestHelpers.h"

#include "core/processor/Vst3Interfaces.h"

#include <gtest/gtest.h>

#include <memory>

#if !QORV_TALKS_TO_VST3
#error "the processor's VST3 side must be compiled in for these tests"
#endif

// A host may hold its own locks while it calls into the plug-in, and its component handler takes them again: a
// plug-in that calls the handler back from inside the host's call makes the host wait for itself. These tests play
// a host that notes whether it is inside one of its own calls, and a controller that answers a state the way the
// framework's VST3 wrapper does (it re-reads every value and restarts the host at once).
namespace
{
using namespace Steinberg;

struct RecordingHost final : public Vst::IComponentHandler
{
    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown_iid) || FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler_iid))
        {
            *object = static_cast<Vst::IComponentHandler*>(this);
            addRef();
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }
    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return note(beginsInside); }
    tresult PLUGIN_API performEdit(Vst::ParamID, Vst::ParamValue) override { return note(editsInside, &edits); }
    tresult PLUGIN_API endEdit(Vst::ParamID) override { return note(beginsInside); }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        lastFlags = flags;
        return note(restartsInside, &restarts);
    }

    // The host's own call into the plug-in, during which its locks are held.
    template <typename Call> void call(Call&& intoThePlugin)
    {
        inside = true;
        intoThePlugin();
        inside = false;
    }

    tresult note(int& countInside, int* count = nullptr)
    {
        countInside += inside ? 1 : 0;
        if (count != nullptr)
            ++*count;
        return kResultOk;
    }

    bool inside = false;
    int restarts = 0, restartsInside = 0, edits = 0, editsInside = 0, beginsInside = 0;
    int32 lastFlags = 0;
    uint32 references = 1;
};

// The parts of the wrapper's controller that matter here: it listens to the processor, keeps the host's handler,
// and answers setComponentState by re-reading every value and restarting the host.
struct WrapperLikeController final : public Vst::IEditController, public juce::AudioProcessorListener
{
    explicit WrapperLikeController(juce::AudioProcessor& p) : processor(p), values((size_t)p.getParameters().size()) {}
    ~WrapperLikeController() override { setComponentHandler(nullptr); }

    tresult PLUGIN_API queryInterface(const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }
    tresult PLUGIN_API setComponentState(IBStream*) override
    {
        ++stateReads;
        for (int i = 0; i < processor.getParameters().size(); ++i)
            values[(size_t)i] = processor.getParameters()[i]->getValue();
        if (handler != nullptr)
            handler->restartComponent(Vst::kParamValuesChanged);
        return kResultOk;
    }
    tresult PLUGIN_API setState(IBStream*) override { return kResultOk; }
    tresult PLUGIN_API getState(IBStream*) override { return kResultOk; }
    int32 PLUGIN_API getParameterCount() override { return (int32)values.size(); }
    tresult PLUGIN_API getParameterInfo(int32, Vst::ParameterInfo&) override { return kResultFalse; }
    tresult PLUGIN_API getParamStringByValue(Vst::ParamID, Vst::ParamValue, Vst::String128) override
    {
        return kResultFalse;
    }
    tresult PLUGIN_API getParamValueByString(Vst::ParamID, Vst::TChar*, Vst::ParamValue&) override
    {
        return kResultFalse;
    }
    Vst::ParamValue PLUGIN_API normalizedParamToPlain(Vst::ParamID, Vst::ParamValue v) override { return v; }
    Vst::ParamValue PLUGIN_API plainParamToNormalized(Vst::ParamID, Vst::ParamValue v) override { return v; }
    Vst::ParamValue PLUGIN_API getParamNormalized(Vst::ParamID id) override { return values.at(id); }
    tresult PLUGIN_API setParamNormalized(Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API setComponentHandler(Vst::IComponentHandler* newHandler) override
    {
        if (newHandler != nullptr)
            newHandler->addRef();
        if (handler != nullptr)
            handler->release();
        handler = newHandler;
        return kResultOk;
    }
    IPlugView* PLUGIN_API createView(FIDString) override { return nullptr; }

    // A value the processor reports on the message thread becomes the user's edit, as in the wrapper.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        values[(size_t)index] = value;
        if (handler != nullptr)
            handler->performEdit((Vst::ParamID)index, value);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::vector<double> values;
    Vst::IComponentHandler* handler = nullptr;
    int stateReads = 0;
};

std::vector<double> programValues(int program)
{
    QORVAudioProcessor reference;
    reference.getPresetManager().selectPreset(program);
    std::vector<double> values;
    for (auto* parameter : reference.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

// Connected as the wrapper connects: the host's handler first, then the controller starts listening.
struct Connected
{
    Connected() : processor(std::make_unique<QORVAudioProcessor>()), controller(*processor)
    {
        controller.setComponentHandler(&host);
        processor->setIComponentHandler(&host);
        processor->addListener(&controller);
    }
    ~Connected()
    {
        if (processor != nullptr)
            processor->removeListener(&controller);
    }

    RecordingHost host;
    std::unique_ptr<QORVAudioProcessor> processor;
    WrapperLikeController controller;
};
} // namespace

TEST(HostCallbacks, AProgramChangeIsAnsweredAfterTheHostsCallWithTheProgramsValues)
{
    const auto five = programValues(5);
    Connected c;
    c.host.call([&] { c.processor->setCurrentProgram(5); });

    EXPECT_EQ(c.host.restarts, 0) << "nothing reaches the host before it has left its call";
    EXPECT_EQ(c.controller.stateReads, 0);
    QorvTest::pumpMessages();
    EXPECT_EQ(c.host.restartsInside, 0);
    EXPECT_EQ(c.host.restarts, 1);
    EXPECT_EQ(c.host.lastFlags & Vst::kParamValuesChanged, Vst::kParamValuesChanged);
    EXPECT_EQ(c.host.edits, 0) << "a program the host picks is not the user's edit";
    EXPECT_EQ(c.controller.values, five);
}

TEST(HostCallbacks, ABurstOfProgramsIsReadOnceAndEndsOnTheLast)
{
    const auto seven = programValues(7);
    Connected c;
    for (const int program : {3, 5, 7})
        c.host.call([&] { c.processor->setCurrentProgram(program); });
    QorvTest::pumpMessages();

    EXPECT_EQ(c.controller.stateReads, 1);
    EXPECT_EQ(c.host.restarts, 1);
    EXPECT_EQ(c.host.restartsInside, 0);
    EXPECT_EQ(c.controller.values, seven);
    EXPECT_EQ(c.processor->getCurrentProgram(), 7);
}

// The host restores a state of its own (its stored preset): the controller's restart, which the wrapper makes
// inside the host's setComponentState, waits until the host has left that call.
TEST(HostCallbacks, TheWrappersRestartInsideTheHostsStateRestoreWaitsForItsEnd)
{
    Connected c;
    juce::MemoryBlock state;
    c.processor->getStateInformation(state);

    c.host.call(
        [&]
        {
            c.processor->setStateInformation(state.getData(), (int)state.getSize());
            c.controller.setComponentState(nullptr);
        });
    EXPECT_EQ(c.host.restarts, 0);
    QorvTest::pumpMessages();
    EXPECT_EQ(c.host.restarts, 1);
    EXPECT_EQ(c.host.restartsInside, 0);
}

// Edits are the user's, made on the message thread outside any host call; they reach the host at once and in order.
TEST(HostCallbacks, EditsPassStraightThrough)
{
    Connected c;
    QorvTest::setPlain(*c.processor, "filter_cutoff", 640.0f);
    EXPECT_EQ(c.host.edits, 1);
}

TEST(HostCallbacks, APluginDestroyedBeforeTheReReadIsNotTouched)
{
    Connected c;
    c.host.call([&] { c.processor->setCurrentProgram(5); });
    // Still connected: a host may destroy the component before it terminates the controller.
    c.processor.reset();
    QorvTest::pumpMessages();

    EXPECT_EQ(c.controller.stateReads, 0);
    EXPECT_EQ(c.host.restarts, 0);
}

// The controller terminated by the host: whatever it still asks of the go-between never reaches the host.
TEST(HostCallbacks, AControllerTheHostTerminatedNoLongerReachesTheHost)
{
    Connected c;
    c.processor->removeListener(&c.controller);
    ASSERT_NE(c.controller.handler, nullptr);
    c.controller.handler->restartComponent(Vst::kParamValuesChanged);
    QorvTest::pumpMessages();
    EXPECT_EQ(c.host.restarts, 0);
}
