#include "support/PresetTestHelpers.h"
#include "support/TestHelpers.h"

#include "core/processor/HostKind.h"
#include "core/processor/Vst3Interfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#if !QORV_TALKS_TO_VST3
#error "the processor's VST3 side must be compiled in for these tests"
#endif

// How QORV calls its host back. Most hosts want it as JUCE's wrapper does it: on their own thread, inside their own
// call where they made one, never later from the plug-in's own thread (a late "read every value again" overwrites the
// values the host set meanwhile, and a call from another thread races the host's own teardown). Ardour holds its
// locks while it calls into the plug-in and takes them again in its handler: it must hear restarts only after its
// call has returned. These tests play a host that notes whether it is inside one of its own calls, and a controller
// that answers the processor the way the framework's VST3 wrapper does.
namespace juce
{
// What the host heard, readable when a test fails.
inline void PrintTo(const StringArray& lines, std::ostream* out)
{
    *out << "[" << lines.joinIntoString(", ") << "]";
}
} // namespace juce

namespace
{
using namespace Steinberg;

constexpr int32 programListId = 0x70727374;
constexpr Vst::ParamID programParameterId = 0x70727374;

struct HostApplication final : public Vst::IHostApplication
{
    explicit HostApplication(const char* hostName) : name(hostName) {}
    // A host that writes its units as they are, ended or not.
    explicit HostApplication(std::vector<Vst::TChar> units) : name(""), raw(std::move(units)) {}

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown_iid) || FUnknownPrivate::iidEqual(iid, Vst::IHostApplication_iid))
        {
            addRef();
            *object = static_cast<Vst::IHostApplication*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // Counted, so that a reference the plug-in keeps shows: the host's own is the one it starts with.
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }
    tresult PLUGIN_API getName(Vst::String128 out) override
    {
        if (!raw.empty())
        {
            std::copy_n(raw.begin(), std::min<size_t>(raw.size(), 128), out);
            return kResultOk;
        }
        const juce::String held(name);
        const auto text = held.toUTF16();
        int i = 0;
        for (; i < 127 && text[i] != 0; ++i)
            out[i] = (Vst::TChar)text[i];
        out[i] = 0;
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

    const char* name;
    std::vector<Vst::TChar> raw;
    std::atomic<uint32> references{1};
};

// A host's handler with the interfaces hosts offer beside it; every call is written down in order, with whether it
// came while the host was inside one of its own calls into the plug-in.
struct RecordingHost final : public Vst::IComponentHandler, public Vst::IComponentHandler2, public Vst::IUnitHandler
{
    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown_iid) || FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler_iid))
            *object = static_cast<Vst::IComponentHandler*>(this);
        else if (FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler2_iid))
            *object = static_cast<Vst::IComponentHandler2*>(this);
        else if (FUnknownPrivate::iidEqual(iid, Vst::IUnitHandler_iid))
            *object = static_cast<Vst::IUnitHandler*>(this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

    tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return note("begin " + juce::String(id)); }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue) override
    {
        return note("edit " + juce::String(id));
    }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override { return note("end " + juce::String(id)); }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        note("restart " + juce::String(flags));
        if (onRestart)
            onRestart();
        return kResultOk;
    }

    tresult PLUGIN_API setDirty(TBool) override { return note("dirty"); }
    tresult PLUGIN_API requestOpenEditor(FIDString) override { return note("open editor"); }
    tresult PLUGIN_API startGroupEdit() override { return note("start group"); }
    tresult PLUGIN_API finishGroupEdit() override { return note("finish group"); }

    tresult PLUGIN_API notifyUnitSelection(Vst::UnitID) override { return note("unit"); }
    tresult PLUGIN_API notifyProgramListChange(Vst::ProgramListID list, int32 program) override
    {
        note("program " + juce::String(list) + " " + juce::String(program));
        if (onProgramListChange)
            onProgramListChange();
        return kResultOk;
    }

    // The host's own call into the plug-in, during which its locks are held.
    template <typename Call> void call(Call&& intoThePlugin)
    {
        inside = true;
        intoThePlugin();
        inside = false;
    }

    tresult note(const juce::String& what)
    {
        heard.add(what);
        if (inside)
            heardInside.add(what);
        return kResultOk;
    }

    int count(const juce::String& prefix) const
    {
        int n = 0;
        for (const auto& s : heard)
            n += s.startsWith(prefix) ? 1 : 0;
        return n;
    }

    juce::StringArray heard, heardInside;
    // The host's answer to what it heard, given from inside its handler.
    std::function<void()> onRestart, onProgramListChange;
    bool inside = false;
    // The host's own reference is the one it starts with; every other is the plug-in's, handed out by queryInterface.
    std::atomic<uint32> references{1};
};

// The parts of the wrapper's controller that matter here: it listens to the processor, keeps the host's handler,
// answers setComponentState by re-reading every value and restarting the host, reports a value the processor
// changes on the message thread as the user's edit, a program the processor names anew as a gesture on the program
// parameter with a restart, and publishes the programs as one list.
struct WrapperLikeController final : public Vst::IEditController,
                                     public Vst::IUnitInfo,
                                     public juce::AudioProcessorListener
{
    explicit WrapperLikeController(QORVAudioProcessor& p)
        : processor(p), values((size_t)p.getParameters().size()), program(p.getCurrentProgram())
    {
    }
    ~WrapperLikeController() override { setComponentHandler(nullptr); }

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual(iid, Vst::IUnitInfo_iid))
        {
            *object = static_cast<Vst::IUnitInfo*>(this);
            return kResultOk;
        }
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
        program = processor.getCurrentProgram();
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
    // The host's own edit: the processor hears it only with the host's next audio block.
    tresult PLUGIN_API setParamNormalized(Vst::ParamID id, Vst::ParamValue v) override
    {
        values.at(id) = v;
        return kResultOk;
    }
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

    int32 PLUGIN_API getUnitCount() override { return 1; }
    tresult PLUGIN_API getUnitInfo(int32, Vst::UnitInfo&) override { return kResultFalse; }
    int32 PLUGIN_API getProgramListCount() override { return 1; }
    tresult PLUGIN_API getProgramListInfo(int32 index, Vst::ProgramListInfo& info) override
    {
        if (index != 0)
            return kResultFalse;
        info.id = programListId;
        info.programCount = processor.getNumPrograms();
        return kResultOk;
    }
    tresult PLUGIN_API getProgramName(Vst::ProgramListID, int32, Vst::String128) override { return kResultFalse; }
    tresult PLUGIN_API getProgramInfo(Vst::ProgramListID, int32, Vst::CString, Vst::String128) override
    {
        return kResultFalse;
    }
    tresult PLUGIN_API hasProgramPitchNames(Vst::ProgramListID, int32) override { return kResultFalse; }
    tresult PLUGIN_API getProgramPitchName(Vst::ProgramListID, int32, int16, Vst::String128) override
    {
        return kResultFalse;
    }
    Vst::UnitID PLUGIN_API getSelectedUnit() override { return 0; }
    tresult PLUGIN_API selectUnit(Vst::UnitID) override { return kResultFalse; }
    tresult PLUGIN_API getUnitByBus(Vst::MediaType, Vst::BusDirection, int32, int32, Vst::UnitID&) override
    {
        return kResultFalse;
    }
    tresult PLUGIN_API setUnitProgramData(int32, int32, IBStream*) override { return kResultFalse; }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        values[(size_t)index] = value;
        if (handler != nullptr)
            handler->performEdit((Vst::ParamID)index, value);
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        if (handler != nullptr)
            handler->beginEdit((Vst::ParamID)index);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        if (handler != nullptr)
            handler->endEdit((Vst::ParamID)index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (!details.programChanged || processor.getCurrentProgram() == program || handler == nullptr)
            return;
        program = processor.getCurrentProgram();
        handler->beginEdit(programParameterId);
        handler->performEdit(programParameterId, program);
        handler->endEdit(programParameterId);
        handler->restartComponent(Vst::kParamValuesChanged);
    }

    QORVAudioProcessor& processor;
    std::vector<double> values;
    int program;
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

const juce::String valuesChanged = "restart " + juce::String(Vst::kParamValuesChanged);

// What the host hears when the program list's current program changes.
juce::String programListChange(int program)
{
    return "program " + juce::String(programListId) + " " + juce::String(program);
}

// Ends the test if `body` has not returned within a generous limit: a thread that waits for itself cannot be freed,
// and the suite's own time-out would name no cause.
template <typename Body> void failIfItHangs(const char* what, Body&& body)
{
    std::promise<void> returned;
    auto hasReturned = returned.get_future();
    std::thread watchdog(
        [&hasReturned, what]
        {
            if (hasReturned.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
                return;
            std::fprintf(stderr, "FAILED: %s has not returned after 30 s: a thread waits for itself\n", what);
            std::fflush(stderr);
            std::_Exit(1);
        });
    body();
    returned.set_value();
    watchdog.join();
}

// Connected as the wrapper connects: the host's handler and application object first, then the controller starts
// listening.
struct Connected
{
    explicit Connected(const char* hostName = "JUCE host")
        : application(hostName), processor(std::make_unique<QORVAudioProcessor>()), controller(*processor)
    {
        controller.setComponentHandler(&host);
        processor->setIComponentHandler(static_cast<Vst::IComponentHandler*>(&host));
        processor->setIHostApplication(&application);
        processor->addListener(&controller);
    }
    ~Connected()
    {
        if (processor != nullptr)
            processor->removeListener(&controller);
    }

    // The host ends the plug-in: the controller is terminated (it stops listening and lets go of its handler), the
    // processor goes, and whatever was queued runs out.
    void end()
    {
        terminate();
        QorvTest::pumpMessages();
    }

    // The ending itself, which a host may also do from inside a call of the plug-in's into it.
    void terminate()
    {
        processor->removeListener(&controller);
        controller.setComponentHandler(nullptr);
        processor.reset();
    }

    HostApplication application;
    RecordingHost host;
    std::unique_ptr<QORVAudioProcessor> processor;
    WrapperLikeController controller;
};

struct Ardour : Connected
{
    Ardour() : Connected("Ardour") {}
};
} // namespace

TEST(HostKind, OnlyArdourAndMixbusWantTheirRestartsAfterTheirCalls)
{
    const std::vector<std::pair<const char*, bool>> cases{
        {"Ardour", true},          {"Ardour 7.3", true}, {"ardour", true},  {"Mixbus", true},
        {"Mixbus32C", true},       {"", false},          {"REAPER", false}, {"Bitwig Studio", false},
        {"JUCE VST3 host", false}, {"Cubase", false},
    };
    for (const auto& [name, defers] : cases)
        EXPECT_EQ(HostKind::wantsRestartsAfterItsCalls(name), defers) << name;
}

TEST(HostKind, TheNameIsTheOneTheHostGivesItself)
{
    HostApplication ardour("Ardour");
    EXPECT_EQ(HostKind::nameOf(&ardour), "Ardour");
    EXPECT_EQ(HostKind::nameOf(nullptr), "");
    // A handler is no application object: it names nothing.
    RecordingHost handler;
    EXPECT_EQ(HostKind::nameOf(static_cast<Vst::IComponentHandler*>(&handler)), "");
}

// A name is the host's to write: unended, or with stray surrogate halves (the last one right at the end), it is read
// within its 128 units and still tells the host.
TEST(HostKind, AMalformedNameIsReadWithinItsUnits)
{
    std::vector<Vst::TChar> units;
    for (const char* c = "Ardour"; *c != 0; ++c)
        units.push_back((Vst::TChar)*c);
    units.push_back((Vst::TChar)0xdc00); // a low half alone
    while (units.size() < 127)
        units.push_back((Vst::TChar)'x');
    units.push_back((Vst::TChar)0xd800); // a high half with nothing after it
    HostApplication host(units);

    const auto name = HostKind::nameOf(&host);
    EXPECT_EQ(name.length(), 128);
    EXPECT_TRUE(name.startsWith("Ardour"));
    EXPECT_EQ(name[6], (juce::juce_wchar)0xfffd);
    EXPECT_EQ(name.getLastCharacter(), (juce::juce_wchar)0xfffd);
    EXPECT_TRUE(HostKind::wantsRestartsAfterItsCalls(name));
}

// The application object is the host's: the reference taken to read its name is given back, so that no instance keeps
// a host object alive for good.
TEST(HostKind, TheApplicationIsGivenBackOnceItsNameIsRead)
{
    for (const char* name : {"Ardour", "JUCE host", ""})
    {
        HostApplication application(name);
        EXPECT_EQ(HostKind::nameOf(&application), name);
        EXPECT_EQ(application.references, 1u) << name;
    }
}

// Most hosts: the controller hears the host's handler itself, and the program's values reach the host inside the
// host's own call, on its thread; nothing is left for the plug-in's message thread to say later.
TEST(HostCallbacks, AProgramChangeIsAnsweredInsideTheHostsCallWithTheProgramsValues)
{
    const auto five = programValues(5);
    Connected c;
    EXPECT_EQ(c.controller.handler, static_cast<Vst::IComponentHandler*>(&c.host)) << "no go-between";
    c.host.call([&] { c.processor->setCurrentProgram(5); });

    EXPECT_EQ(c.host.heardInside, juce::StringArray(valuesChanged));
    EXPECT_EQ(c.controller.values, five);
    QorvTest::pumpMessages();
    EXPECT_EQ(c.host.heard, juce::StringArray(valuesChanged)) << "nothing reaches the host later, no edit";
}

TEST(HostCallbacks, EveryProgramOfABurstIsAnsweredInItsOwnCallAndTheLastOneStays)
{
    const auto seven = programValues(7);
    Connected c;
    for (const int program : {3, 5, 7})
        c.host.call([&] { c.processor->setCurrentProgram(program); });
    QorvTest::pumpMessages();

    EXPECT_EQ(c.host.heard.size(), 3);
    EXPECT_EQ(c.host.heardInside.size(), 3);
    EXPECT_EQ(c.controller.values, seven);
    EXPECT_EQ(c.processor->getCurrentProgram(), 7);
}

// A value the host sets right after its program change, before its next audio block hands it to the processor, is
// the one it keeps: no late re-read of the processor's values comes over it.
TEST(HostCallbacks, AValueTheHostSetsAfterAProgramChangeIsNotOverwritten)
{
    for (const bool ardour : {false, true})
    {
        Connected c(ardour ? "Ardour" : "JUCE host");
        c.host.call([&] { c.processor->setCurrentProgram(5); });
        const auto cutoff = (Vst::ParamID)QorvTest::param(*c.processor, "filter_cutoff").getParameterIndex();
        c.host.call([&] { c.controller.setParamNormalized(cutoff, 0.123); });
        QorvTest::pumpMessages();
        EXPECT_EQ(c.controller.getParamNormalized(cutoff), 0.123) << ardour;
        EXPECT_EQ(c.controller.stateReads, 1) << ardour;
    }
}

// Ardour: the controller's values are the program's when the host's call returns, but the restart that tells the
// host so reaches it only after that call, once, and then which program it set.
TEST(HostCallbacks, ArdourHearsTheProgramChangeAfterItsCallWithTheProgramsValues)
{
    const auto five = programValues(5);
    Ardour c;
    c.host.call([&] { c.processor->setCurrentProgram(5); });

    EXPECT_TRUE(c.host.heard.isEmpty()) << "nothing reaches the host before it has left its call";
    EXPECT_EQ(c.controller.values, five);
    QorvTest::pumpMessages();
    EXPECT_EQ(c.host.heard, juce::StringArray(valuesChanged, programListChange(5)));
    EXPECT_TRUE(c.host.heardInside.isEmpty());
}

// Every request made before a delivery reaches the host, merged into one restart, and the program list's change
// behind it names the last program.
TEST(HostCallbacks, ArdourHearsTheRestartsOfABurstMergedIntoOne)
{
    const auto seven = programValues(7);
    Ardour c;
    for (const int program : {3, 5, 7})
        c.host.call([&] { c.processor->setCurrentProgram(program); });
    c.controller.handler->restartComponent(Vst::kParamTitlesChanged);
    QorvTest::pumpMessages();

    EXPECT_EQ(c.host.heard,
              juce::StringArray("restart " + juce::String(Vst::kParamValuesChanged | Vst::kParamTitlesChanged),
                                programListChange(7)));
    EXPECT_EQ(c.controller.values, seven);
    EXPECT_EQ(c.processor->getCurrentProgram(), 7);
}

// A request made while a delivery runs (the host reads the state again from inside its restart) is delivered after
// it, not lost.
TEST(HostCallbacks, ArdourHearsARestartAskedForDuringADelivery)
{
    Ardour c;
    int restarts = 0;
    c.host.onRestart = [&]
    {
        if (++restarts == 1)
            c.controller.setComponentState(nullptr);
    };
    c.host.call([&] { c.processor->setCurrentProgram(5); });
    QorvTest::pumpMessages();
    EXPECT_EQ(restarts, 2);
}

// Ardour picks the next program of a burst on its own thread while a delivery runs (here while it hears the
// restart): that program's restart and program list change reach it in a later delivery, in that order. Its change
// heard ahead of its restart would have Ardour count the program's values, read after it, as edits of the preset.
TEST(HostCallbacks, AProgramArdourPicksDuringADeliveryIsAnnouncedBehindItsOwnRestart)
{
    Ardour c;
    int restarts = 0;
    c.host.onRestart = [&]
    {
        if (++restarts == 1)
            std::thread([&] { c.host.call([&] { c.processor->setCurrentProgram(7); }); }).join();
    };
    c.host.call([&] { c.processor->setCurrentProgram(5); });
    failIfItHangs("the delivery during which Ardour picks a program", [] { QorvTest::pumpMessages(); });
    EXPECT_EQ(c.host.heard,
              juce::StringArray(valuesChanged, programListChange(5), valuesChanged, programListChange(7)));
    EXPECT_EQ(c.controller.values, programValues(7));
}

// The wrapper answers a state the host restores (its stored preset) with a restart inside the host's call: Ardour
// hears it after the call; other hosts inside it, as the wrapper makes it.
TEST(HostCallbacks, TheWrappersRestartInsideAStateRestoreWaitsOnlyForArdour)
{
    for (const bool ardour : {false, true})
    {
        Connected c(ardour ? "Ardour" : "JUCE host");
        juce::MemoryBlock state;
        c.processor->getStateInformation(state);
        c.host.call(
            [&]
            {
                c.processor->setStateInformation(state.getData(), (int)state.getSize());
                c.controller.setComponentState(nullptr);
            });
        // The restore's own values reach this controller as edits: it lacks the wrapper's guard for its restores.
        EXPECT_EQ(c.host.heardInside.indexOf(valuesChanged) >= 0, !ardour) << ardour;
        QorvTest::pumpMessages();
        EXPECT_EQ(c.host.count("restart"), 1) << ardour;
        EXPECT_EQ(c.host.heard.indexOf(valuesChanged), c.host.heard.size() - 1) << ardour;
    }
}

// The user's gestures and edits are the host's to record (touch automation, undo) and reach it at once, whole and
// in order, also through Ardour's go-between.
TEST(HostCallbacks, GesturesAndEditsReachTheHostAtOnceAndInOrder)
{
    for (const bool ardour : {false, true})
    {
        Connected c(ardour ? "Ardour" : "JUCE host");
        auto& cutoff = QorvTest::param(*c.processor, "filter_cutoff");
        const auto id = juce::String(cutoff.getParameterIndex());
        cutoff.beginChangeGesture();
        cutoff.setValueNotifyingHost(0.25f);
        cutoff.endChangeGesture();
        EXPECT_EQ(c.host.heard, juce::StringArray(juce::String("begin " + id), "edit " + id, "end " + id)) << ardour;
    }
}

// What the host's handler offers beside restarts and edits (dirty marks, group edits, its unit handler) stays
// reachable through the go-between, and answers as the host's own.
TEST(HostCallbacks, TheHostsOtherInterfacesStayReachableThroughArdoursGoBetween)
{
    Ardour c;
    ASSERT_NE(c.controller.handler, static_cast<Vst::IComponentHandler*>(&c.host)) << "the go-between is in";
    void* second = nullptr;
    ASSERT_EQ(c.controller.handler->queryInterface(Vst::IComponentHandler2_iid, &second), kResultOk);
    EXPECT_EQ(second, static_cast<Vst::IComponentHandler2*>(&c.host));
    static_cast<Vst::IComponentHandler2*>(second)->setDirty(true);
    static_cast<Vst::IComponentHandler2*>(second)->release();
    void* units = nullptr;
    ASSERT_EQ(c.controller.handler->queryInterface(Vst::IUnitHandler_iid, &units), kResultOk);
    EXPECT_EQ(units, static_cast<Vst::IUnitHandler*>(&c.host));
    static_cast<Vst::IUnitHandler*>(units)->release();
    EXPECT_EQ(c.host.heard, juce::StringArray("dirty"));
}

// A program the user chooses in the editor: the host hears the program parameter as the user's edit, the restart
// that goes with it, and then, last, that the program list's current program changed, naming the new program.
TEST(HostCallbacks, TheUsersProgramChoiceEndsWithTheProgramListChange)
{
    for (const bool ardour : {false, true})
    {
        Connected c(ardour ? "Ardour" : "JUCE host");
        c.processor->getPresetManager().selectPreset(4);
        c.processor->announceProgramChange();
        QorvTest::pumpMessages();

        const auto program = programListChange(4);
        EXPECT_EQ(c.host.count("program "), 1) << ardour;
        EXPECT_EQ(c.host.heard[c.host.heard.size() - 1], program) << ardour;
        EXPECT_LT(c.host.heard.indexOf("edit " + juce::String(programParameterId)), c.host.heard.indexOf(program));
        EXPECT_LT(c.host.heard.indexOf(valuesChanged), c.host.heard.indexOf(program)) << ardour;
    }
}

// A preset file of the user's is no program of the host's list: the host hears the edits, and no program.
TEST(HostCallbacks, AUserPresetFileIsNotAnnouncedAsAProgram)
{
    QorvTest::TempFolder folder;
    const auto file = folder.file("Mine.qrvpreset");
    {
        QORVAudioProcessor author;
        QorvTest::setPlain(author, "filter_cutoff", 640.0f);
        ASSERT_TRUE(author.getPresetManager().saveUserPreset(file));
    }
    for (const bool ardour : {false, true})
    {
        Connected c(ardour ? "Ardour" : "JUCE host");
        ASSERT_TRUE(c.processor->getPresetManager().loadUserPreset(file));
        c.processor->announceProgramChange();
        QorvTest::pumpMessages();
        EXPECT_GT(c.host.count("edit "), 0) << ardour;
        EXPECT_EQ(c.host.count("program "), 0) << ardour;
    }
}

// The host's own program change is the host's: a host that hears the restart inside its call hears no program list
// change for it. Ardour hears the restart only after its call and takes the values it then reads for edits of the
// preset it has just loaded; the program list's change behind the restart, naming the program it set, has it show
// the preset as loaded, unedited.
TEST(HostCallbacks, TheHostsOwnProgramChangeIsAnnouncedBackOnlyBehindADeferredRestart)
{
    const std::vector<std::pair<const char*, bool>> hosts{
        {"JUCE host", false}, {"REAPER", false}, {"Bitwig Studio", false}, {"Ardour", true}, {"Mixbus", true},
    };
    for (const auto& [name, deferred] : hosts)
    {
        Connected c(name);
        c.host.call([&] { c.processor->setCurrentProgram(6); });
        QorvTest::pumpMessages();
        if (deferred)
        {
            EXPECT_EQ(c.host.heard, juce::StringArray(valuesChanged, programListChange(6))) << name;
            EXPECT_TRUE(c.host.heardInside.isEmpty()) << name;
        }
        else
        {
            EXPECT_EQ(c.host.heard, juce::StringArray(valuesChanged)) << name;
            EXPECT_EQ(c.host.heardInside, juce::StringArray(valuesChanged)) << name;
        }
    }
}

TEST(HostCallbacks, APluginDestroyedBeforeArdoursDeliveryIsNotTouched)
{
    Ardour c;
    c.host.call([&] { c.processor->setCurrentProgram(5); });
    // Still connected: a host may destroy the component before it terminates the controller.
    c.processor.reset();
    QorvTest::pumpMessages();
    EXPECT_TRUE(c.host.heard.isEmpty());
}

// The host drops the plug-in while a restart waits in the queue: the controller lets go of the go-between, and the
// processor goes. The queued delivery keeps the go-between alive and finds nobody to speak to.
TEST(HostCallbacks, AQueuedDeliveryOutlivesTheControllersAndTheProcessorsHold)
{
    Ardour c;
    c.host.call([&] { c.processor->setCurrentProgram(5); });
    c.controller.setComponentHandler(nullptr);
    c.processor->removeListener(&c.controller);
    c.processor.reset();
    QorvTest::pumpMessages();
    EXPECT_TRUE(c.host.heard.isEmpty());
}

// The controller terminated by the host: whatever it still asks of the go-between never reaches the host.
TEST(HostCallbacks, AControllerTheHostTerminatedNoLongerReachesTheHost)
{
    Ardour c;
    c.processor->removeListener(&c.controller);
    ASSERT_NE(c.controller.handler, nullptr);
    c.controller.handler->restartComponent(Vst::kParamValuesChanged);
    c.controller.handler->performEdit(1, 0.5);
    QorvTest::pumpMessages();
    EXPECT_TRUE(c.host.heard.isEmpty());
}

// The host terminates the controller on its own thread while a delivery is speaking to it from the message thread:
// the termination waits for the delivery's end, so that no call reaches the host after it.
TEST(HostCallbacks, TerminationWaitsForADeliveryUnderWay)
{
    Ardour c;
    std::atomic<bool> terminated{false};
    bool terminatedDuringTheCall = true;
    juce::WaitableEvent done;
    std::thread hostThread;
    c.host.onRestart = [&]
    {
        hostThread = std::thread(
            [&]
            {
                c.processor->removeListener(&c.controller);
                terminated = true;
                done.signal();
            });
        // The delivery's call lasts a moment; the host's termination must not end within it.
        terminatedDuringTheCall = done.wait(200);
    };
    c.host.call([&] { c.processor->setCurrentProgram(5); });
    QorvTest::pumpMessages();
    hostThread.join();
    EXPECT_FALSE(terminatedDuringTheCall);
    EXPECT_TRUE(terminated);
}

// The user picks the program Ardour already shows (INIT again, "Reset to Init" at INIT): no value changes and no
// restart is asked for, yet Ardour hears the program list's change as soon as the message loop runs, not behind some
// later, unrelated restart, by when the program it names may be stale.
TEST(HostCallbacks, ArdourHearsTheUsersChoiceOfTheProgramItShowsWithoutARestart)
{
    Ardour c;
    const int shown = c.processor->getCurrentProgram();
    c.processor->getPresetManager().selectPreset(shown);
    c.processor->announceProgramChange();
    QorvTest::pumpMessages();
    EXPECT_EQ(c.host.count("restart"), 0);
    EXPECT_EQ(c.host.count("program "), 1);
    EXPECT_EQ(c.host.heard[c.host.heard.size() - 1], programListChange(shown));

    c.controller.handler->restartComponent(Vst::kParamTitlesChanged);
    QorvTest::pumpMessages();
    EXPECT_EQ(c.host.count("program "), 1);
    EXPECT_EQ(c.host.heard[c.host.heard.size() - 1], "restart " + juce::String(Vst::kParamTitlesChanged));
}

// Ardour answers what the go-between delivers by calling the plug-in, whose controller calls the go-between again (an
// edit, a question for another of the handler's interfaces, another restart), or by ending the plug-in there and
// then. The go-between holds its lock while it calls the host: it takes it again on the same thread without waiting
// for itself, and once the plug-in has ended nothing more reaches the host.
TEST(HostCallbacks, ArdourMayCallThePluginBackOrEndItFromInsideADelivery)
{
    enum class Answer
    {
        callBack,
        end
    };
    struct Case
    {
        bool toTheProgramListChange; // else to the restart
        Answer answer;
        juce::StringArray heard;
    };
    const auto titlesChanged = "restart " + juce::String(Vst::kParamTitlesChanged);
    const std::vector<Case> cases{
        {false, Answer::callBack, {valuesChanged, "edit 1", "dirty", programListChange(5), titlesChanged}},
        {true, Answer::callBack, {valuesChanged, programListChange(5), "edit 1", "dirty", titlesChanged}},
        {false, Answer::end, {valuesChanged}},
        {true, Answer::end, {valuesChanged, programListChange(5)}},
    };
    for (const auto& [toTheProgramListChange, answer, heard] : cases)
    {
        const auto what = juce::String(answer == Answer::end ? "ending" : "calling back") + " from inside the " +
                          (toTheProgramListChange ? "program list change" : "restart");
        Ardour c;
        bool answered = false;
        auto respond = [&, answer = answer]
        {
            if (std::exchange(answered, true))
                return;
            if (answer == Answer::end)
            {
                c.terminate();
                return;
            }
            auto* relay = c.controller.handler;
            relay->performEdit(1, 0.5);
            void* second = nullptr;
            if (relay->queryInterface(Vst::IComponentHandler2_iid, &second) == kResultOk && second != nullptr)
            {
                static_cast<Vst::IComponentHandler2*>(second)->setDirty(true);
                static_cast<Vst::IComponentHandler2*>(second)->release();
            }
            relay->restartComponent(Vst::kParamTitlesChanged);
        };
        (toTheProgramListChange ? c.host.onProgramListChange : c.host.onRestart) = respond;
        const uint32 held = c.host.references;

        c.host.call([&] { c.processor->setCurrentProgram(5); });
        failIfItHangs(what.toRawUTF8(), [] { QorvTest::pumpMessages(); });
        EXPECT_TRUE(answered) << what;
        EXPECT_EQ(c.host.heard, heard) << what;
        // Once ended, the plug-in holds none of the host's references; otherwise those it held before.
        EXPECT_EQ(c.host.references, answer == Answer::end ? 1u : held) << what;
    }
}

// Every reference QORV takes of the host's objects (its handler, the unit handler the handler hands out for each
// program list change, the application object that names the host) is given back: one kept is a host object leaked
// for good, one per preset picked or per instance.
TEST(HostCallbacks, EveryReferenceTakenOfTheHostIsGivenBack)
{
    for (const char* name : {"JUCE host", "Ardour"})
    {
        Connected c(name);
        const uint32 held = c.host.references;
        c.processor->getPresetManager().selectPreset(4);
        c.processor->announceProgramChange();
        QorvTest::pumpMessages();
        c.host.call([&] { c.processor->setCurrentProgram(6); });
        QorvTest::pumpMessages();
        ASSERT_GT(c.host.count("program "), 0) << name;
        EXPECT_EQ(c.host.references, held) << name << ": after the program list changes";

        c.end();
        EXPECT_EQ(c.host.references, 1u) << name << ": after the plug-in has ended";
        EXPECT_EQ(c.application.references, 1u) << name;
    }
}
