#include "core/processor/DeferredComponentHandler.h"

#include "core/processor/HostKind.h"
#include "core/processor/Vst3Interfaces.h"

#include <atomic>

#if QORV_TALKS_TO_VST3

using Steinberg::tresult;
using Steinberg::Vst::IComponentHandler;

namespace
{
// The host's unit handler, reached through its component handler; the program list's change is its to hear.
tresult notifyUnitHandler(Steinberg::FUnknown& host, Steinberg::int32 listId, Steinberg::int32 program)
{
    void* found = nullptr;
    if (host.queryInterface(Steinberg::Vst::IUnitHandler_iid, &found) != Steinberg::kResultOk || found == nullptr)
        return Steinberg::kNotImplemented;
    auto* units = static_cast<Steinberg::Vst::IUnitHandler*>(found);
    const auto result = units->notifyProgramListChange(listId, program);
    units->release();
    return result;
}
} // namespace

struct DeferredComponentHandler::Relay final : public IComponentHandler
{
    explicit Relay(IComponentHandler* handler) : host(handler) { host->addRef(); }

    tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown_iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IComponentHandler_iid))
        {
            addRef();
            *object = static_cast<IComponentHandler*>(this);
            return Steinberg::kResultOk;
        }
        // Everything else the host's handler offers (dirty marks, context menus, group edits) is the host's own.
        *object = nullptr;
        return withHost([&](IComponentHandler& h) { return h.queryInterface(iid, object); });
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }

    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        return withHost([id](IComponentHandler& h) { return h.beginEdit(id); });
    }

    tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        return withHost([id, value](IComponentHandler& h) { return h.performEdit(id, value); });
    }

    tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        return withHost([id](IComponentHandler& h) { return h.endEdit(id); });
    }

    // Whoever asks (the wrapper inside the host's setComponentState, its restarter), the host hears it once the
    // message thread comes round to it; the requests before then are merged into one.
    tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        pendingFlags.fetch_or(flags);
        post();
        return Steinberg::kResultOk;
    }

    // Heard after the restarts asked for before it, so that the host has read the values before it hears which
    // program they are.
    void notifyProgramListChange(Steinberg::int32 listId, Steinberg::int32 program)
    {
        {
            const std::lock_guard<std::mutex> guard(programMutex);
            pendingProgram = Program{listId, program, true};
        }
        post();
    }

    // The controller is going, or the processor is: the host's handler is not spoken to again. A call to the host
    // under way on another thread ends first, so none reaches the host after this returns; one on this thread (the
    // host ending the plug-in from inside a call of ours) cannot be waited for and finds the host gone once it is
    // back.
    void detach()
    {
        IComponentHandler* gone = nullptr;
        {
            const std::lock_guard<std::recursive_mutex> guard(calling);
            std::swap(gone, host);
        }
        if (gone != nullptr)
            gone->release();
    }

private:
    // Keeps the relay alive while a delivery of it waits in the message queue, also when the queue is dropped.
    struct Reference
    {
        explicit Reference(Relay* r) : relay(r) { relay->addRef(); }
        Reference(const Reference& other) : relay(other.relay) { relay->addRef(); }
        Reference& operator=(const Reference&) = delete;
        ~Reference() { relay->release(); }
        Relay* relay;
    };

    struct Program
    {
        Steinberg::int32 listId = 0, index = 0;
        bool pending = false;
    };

    ~Relay() { detach(); }

    void post()
    {
        if (posted.exchange(true))
            return;
        const Reference self{this};
        if (!juce::MessageManager::callAsync([self] { self.relay->deliver(); }))
            posted = false;
    }

    void deliver()
    {
        // Cleared first: a request that comes while this delivery runs is delivered again after it.
        posted = false;
        // The program first, then the restarts: a program's restart is asked for before the program is announced, so
        // the restarts taken after the program hold its own. Taken the other way round, a program the host picks
        // meanwhile (Ardour, on another thread) could be announced here and its restart reach the host only in the
        // next delivery, where the host would count the values it reads as edits of that program.
        Program program;
        {
            const std::lock_guard<std::mutex> guard(programMutex);
            std::swap(program, pendingProgram);
        }
        if (const auto flags = pendingFlags.exchange(0); flags != 0)
            withHost([flags](IComponentHandler& h) { return h.restartComponent(flags); });
        if (program.pending)
            withHost([&](IComponentHandler& h) { return notifyUnitHandler(h, program.listId, program.index); });
    }

    // The host is called with `calling` held, so that a detach from another thread waits for the call's end; the
    // lock is recursive, as the host may call the controller back, which may call the relay again.
    template <typename Call> tresult withHost(Call&& call)
    {
        const std::lock_guard<std::recursive_mutex> guard(calling);
        auto* h = host;
        if (h == nullptr)
            return Steinberg::kResultFalse;
        h->addRef(); // a detach on this thread, from inside the host's answer, leaves it alive until the call ends
        const auto result = call(*h);
        h->release();
        return result;
    }

    std::atomic<Steinberg::uint32> references{1};
    std::recursive_mutex calling;
    IComponentHandler* host = nullptr;
    std::atomic<Steinberg::int32> pendingFlags{0};
    std::mutex programMutex;
    Program pendingProgram;
    std::atomic<bool> posted{false};
};

namespace
{
Steinberg::Vst::IEditController* asController(juce::AudioProcessorListener* listener)
{
    return dynamic_cast<Steinberg::Vst::IEditController*>(listener);
}

IComponentHandler* asHandler(Steinberg::FUnknown* unknown)
{
    if (unknown == nullptr)
        return nullptr;
    void* handler = nullptr;
    if (unknown->queryInterface(Steinberg::Vst::IComponentHandler_iid, &handler) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<IComponentHandler*>(handler); // referenced by the query
}
} // namespace

DeferredComponentHandler::DeferredComponentHandler() = default;

DeferredComponentHandler::~DeferredComponentHandler()
{
    const std::lock_guard<std::mutex> guard(mutex);
    uninstall(false);
    if (hostHandler != nullptr)
        hostHandler->release();
}

void DeferredComponentHandler::setHostHandler(Steinberg::FUnknown* handler)
{
    auto* given = asHandler(handler);
    const std::lock_guard<std::mutex> guard(mutex);
    // The wrapper hands over whatever its controller holds, which may already be this relay.
    if (relay != nullptr && given == static_cast<IComponentHandler*>(relay))
    {
        given->release();
        return;
    }
    uninstall(true);
    if (hostHandler != nullptr)
        hostHandler->release();
    hostHandler = given;
    installIfReady();
}

void DeferredComponentHandler::setHostApplication(Steinberg::FUnknown* application)
{
    const bool defer = HostKind::wantsRestartsAfterItsCalls(HostKind::nameOf(application));
    const std::lock_guard<std::mutex> guard(mutex);
    if (defer == deferRestarts)
        return;
    uninstall(true);
    deferRestarts = defer;
    installIfReady();
}

void DeferredComponentHandler::listenerAdded(juce::AudioProcessorListener* listener)
{
    if (asController(listener) == nullptr)
        return;
    const std::lock_guard<std::mutex> guard(mutex);
    if (controller == listener)
        return;
    uninstall(true);
    controller = listener;
    installIfReady();
}

void DeferredComponentHandler::listenerRemoved(juce::AudioProcessorListener* listener)
{
    const std::lock_guard<std::mutex> guard(mutex);
    if (listener != controller || listener == nullptr)
        return;
    uninstall(false);
    controller = nullptr;
}

void DeferredComponentHandler::notifyProgramListChange(int listId, int program, bool setByTheHost)
{
    Relay* deferring = nullptr;
    Steinberg::FUnknown* direct = nullptr;
    {
        const std::lock_guard<std::mutex> guard(mutex);
        if (relay != nullptr)
            (deferring = relay)->addRef();
        else if (hostHandler != nullptr && !setByTheHost)
            (direct = hostHandler)->addRef();
    }
    // Outside the lock: the host may answer by calling the plug-in, which may hand over its handler again.
    if (deferring != nullptr)
    {
        deferring->notifyProgramListChange(listId, program);
        deferring->release();
    }
    if (direct != nullptr)
    {
        notifyUnitHandler(*direct, listId, program);
        direct->release();
    }
}

void DeferredComponentHandler::installIfReady()
{
    if (!deferRestarts || relay != nullptr || controller == nullptr || hostHandler == nullptr)
        return;
    relay = new Relay(static_cast<IComponentHandler*>(hostHandler));
    // The controller drops the host's handler for the relay, which holds the host's handler itself.
    asController(controller)->setComponentHandler(relay);
}

// A controller that stays gets the host's handler back. One that is going, or whose processor is, keeps its
// reference to the relay until the host replaces or drops it; from here on the relay only swallows what reaches it.
void DeferredComponentHandler::uninstall(bool controllerStays)
{
    if (relay == nullptr)
        return;
    relay->detach();
    if (controllerStays && controller != nullptr)
        asController(controller)->setComponentHandler(static_cast<IComponentHandler*>(hostHandler));
    relay->release();
    relay = nullptr;
}

#else

struct DeferredComponentHandler::Relay
{
};

DeferredComponentHandler::DeferredComponentHandler() = default;
DeferredComponentHandler::~DeferredComponentHandler() = default;
void DeferredComponentHandler::setHostHandler(Steinberg::FUnknown*) {}
void DeferredComponentHandler::setHostApplication(Steinberg::FUnknown*) {}
void DeferredComponentHandler::listenerAdded(juce::AudioProcessorListener*) {}
void DeferredComponentHandler::listenerRemoved(juce::AudioProcessorListener*) {}
void DeferredComponentHandler::notifyProgramListChange(int, int, bool) {}
void DeferredComponentHandler::installIfReady() {}
void DeferredComponentHandler::uninstall(bool) {}

#endif
