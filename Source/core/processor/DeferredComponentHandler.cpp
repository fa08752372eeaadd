#include "core/processor/DeferredComponentHandler.h"

#include "core/processor/Vst3Interfaces.h"

#include <atomic>

#if QORV_TALKS_TO_VST3

using Steinberg::tresult;
using Steinberg::Vst::IComponentHandler;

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

    // Whoever asks (the wrapper inside the host's setComponentState, its restarter, a re-read of ours), the host
    // hears it once the message thread comes round to it; the requests before then are merged into one.
    tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        pendingFlags.fetch_or(flags);
        if (!posted.exchange(true))
        {
            const Reference self{this};
            if (!juce::MessageManager::callAsync([self] { self.relay->deliver(); }))
                posted = false;
        }
        return Steinberg::kResultOk;
    }

    // The controller is going, or the processor is: the host's handler is not spoken to again.
    void detach()
    {
        IComponentHandler* gone = nullptr;
        {
            const std::lock_guard<std::mutex> guard(mutex);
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

    ~Relay() { detach(); }

    void deliver()
    {
        posted = false;
        const auto flags = pendingFlags.exchange(0);
        if (flags != 0)
            withHost([flags](IComponentHandler& h) { return h.restartComponent(flags); });
    }

    // The host is called outside the lock: it may call the controller back, and a detach from another thread must
    // not wait for the host.
    template <typename Call> tresult withHost(Call&& call)
    {
        IComponentHandler* h = nullptr;
        {
            const std::lock_guard<std::mutex> guard(mutex);
            h = host;
            if (h != nullptr)
                h->addRef();
        }
        if (h == nullptr)
            return Steinberg::kResultFalse;
        const auto result = call(*h);
        h->release();
        return result;
    }

    std::atomic<Steinberg::uint32> references{1};
    std::mutex mutex;
    IComponentHandler* host = nullptr;
    std::atomic<Steinberg::int32> pendingFlags{0};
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
    uninstall();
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
    uninstall();
    if (hostHandler != nullptr)
        hostHandler->release();
    hostHandler = given;
    installIfReady();
}

void DeferredComponentHandler::listenerAdded(juce::AudioProcessorListener* listener)
{
    if (asController(listener) == nullptr)
        return;
    const std::lock_guard<std::mutex> guard(mutex);
    if (controller == listener)
        return;
    uninstall();
    controller = listener;
    installIfReady();
}

void DeferredComponentHandler::listenerRemoved(juce::AudioProcessorListener* listener)
{
    const std::lock_guard<std::mutex> guard(mutex);
    if (listener != controller || listener == nullptr)
        return;
    uninstall();
    controller = nullptr;
}

void DeferredComponentHandler::installIfReady()
{
    if (relay != nullptr || controller == nullptr || hostHandler == nullptr)
        return;
    relay = new Relay(static_cast<IComponentHandler*>(hostHandler));
    // The controller drops the host's handler for the relay, which holds the host's handler itself.
    asController(controller)->setComponentHandler(relay);
}

// The controller keeps its reference to the relay until the host replaces or drops it; from here on the relay only
// swallows what reaches it.
void DeferredComponentHandler::uninstall()
{
    if (relay == nullptr)
        return;
    relay->detach();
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
void DeferredComponentHandler::listenerAdded(juce::AudioProcessorListener*) {}
void DeferredComponentHandler::listenerRemoved(juce::AudioProcessorListener*) {}
void DeferredComponentHandler::installIfReady() {}
void DeferredComponentHandler::uninstall() {}

#endif
