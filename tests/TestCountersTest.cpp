// The counters the real-time and leak tests trust (tests/support): each has hooks of its own per system, and a hook
// that counted nothing would let every "never locks", "never allocates" and "keeps no memory" test pass.
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/PlatformTestHelpers.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

using namespace QorvTest;

TEST(TestCounters, LockCounterCountsEveryKindOfLockTheAudioPathCouldTake)
{
    if (!LockCounter::isAvailable())
        GTEST_SKIP() << "the thread sanitizer owns the lock functions";

    // JUCE's lock is the system's critical section on Windows, a pthread mutex elsewhere; std::mutex is a pthread
    // mutex on both.
    juce::CriticalSection section;
    std::mutex mutex;
    struct Case
    {
        const char* what;
        const void* object;
        std::size_t size;
        std::function<void()> lock;
    };
    const Case cases[] = {
        {"CriticalSection::enter", &section, sizeof(section), [&] { const juce::ScopedLock held(section); }},
        {"CriticalSection::tryEnter", &section, sizeof(section), [&] { const juce::ScopedTryLock held(section); }},
        {"std::mutex::lock", &mutex, sizeof(mutex), [&] { const std::lock_guard<std::mutex> held(mutex); }},
        {"std::mutex::try_lock", &mutex, sizeof(mutex),
         [&]
         {
             if (mutex.try_lock())
                 mutex.unlock();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            const LockCounter counter;
            c.lock();
            EXPECT_GE(counter.disallowedLocks(), 1u);
        }
        // The same lock inside an allowed object is told apart.
        LockCounter counter;
        counter.allow(c.object, c.size);
        c.lock();
        EXPECT_EQ(counter.disallowedLocks(), 0u);
        EXPECT_GE(counter.allowedLocks(), 1u);
    }
}

TEST(TestCounters, AllocationCounterCountsNew)
{
    std::size_t counted = 0;
    {
        const AllocationCounter counter;
        char* const volatile block = new char[100];
        delete[] block;
        counted = counter.count();
    }
    EXPECT_EQ(counted, 1u);
}

TEST(TestCounters, HeapInUseRisesByABlockAndFallsWhenItIsFreed)
{
    // Below the size the C library hands to the system's pages directly on Linux, which its count leaves out.
    constexpr std::size_t size = 64 * 1024;
    const auto before = heapBytesInUse();
    void* const volatile block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    const auto held = heapBytesInUse();
    std::free(block);
    const auto after = heapBytesInUse();

    EXPECT_GE(held, before + size);
    EXPECT_LE(after + size, held);
}
