#include "support/LockCounter.h"

#include <array>
#include <cstdint>
#include <dlfcn.h>
#include <pthread.h>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define QORV_COUNT_LOCKS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QORV_COUNT_LOCKS 0
#endif
#endif
#ifndef QORV_COUNT_LOCKS
#define QORV_COUNT_LOCKS 1
#endif

namespace
{
struct State
{
    bool counting = false;
    std::array<std::pair<std::uintptr_t, std::uintptr_t>, 8> allowed{};
    std::size_t numAllowed = 0;
    std::size_t disallowed = 0;
    std::size_t allowedLocks = 0;
};

thread_local State state;

[[maybe_unused]] void noteLock(const void* mutex) noexcept
{
    if (!state.counting)
        return;
    const auto address = reinterpret_cast<std::uintptr_t>(mutex);
    for (std::size_t i = 0; i < state.numAllowed; ++i)
    {
        if (address >= state.allowed[i].first && address < state.allowed[i].second)
        {
            ++state.allowedLocks;
            return;
        }
    }
    ++state.disallowed;
}
} // namespace

namespace QorvTest
{
LockCounter::LockCounter()
{
    state = State{};
    state.counting = true;
}

LockCounter::~LockCounter()
{
    state.counting = false;
}

void LockCounter::allow(const void* object, std::size_t size)
{
    if (state.numAllowed < state.allowed.size())
    {
        const auto begin = reinterpret_cast<std::uintptr_t>(object);
        state.allowed[state.numAllowed++] = {begin, begin + size};
    }
}

std::size_t LockCounter::disallowedLocks() const noexcept
{
    return state.disallowed;
}

std::size_t LockCounter::allowedLocks() const noexcept
{
    return state.allowedLocks;
}

bool LockCounter::isAvailable() noexcept
{
    return QORV_COUNT_LOCKS != 0;
}
} // namespace QorvTest

#if QORV_COUNT_LOCKS
namespace
{
using LockFunction = int (*)(pthread_mutex_t*);

LockFunction realFunction(const char* name)
{
    return reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, name));
}

// Resolved before main, while only one thread runs.
const LockFunction realLock = realFunction("pthread_mutex_lock");
const LockFunction realTryLock = realFunction("pthread_mutex_trylock");
} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    noteLock(mutex);
    static const LockFunction fallback = realFunction("pthread_mutex_lock");
    return (realLock != nullptr ? realLock : fallback)(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    noteLock(mutex);
    static const LockFunction fallback = realFunction("pthread_mutex_trylock");
    return (realTryLock != nullptr ? realTryLock : fallback)(mutex);
}
#endif
