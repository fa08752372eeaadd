#pragma once

#include <cstddef>

namespace QorvTest
{
// Counts the mutexes the calling thread locks while a scope is open, except those whose address lies inside one of
// the allowed objects. The test binary interposes pthread_mutex_lock to feed it (not under ThreadSanitizer, which
// owns that function); on Windows also the system's critical sections, which JUCE's locks are.
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    // Locks of mutexes that live inside [object, object + size) are allowed and not counted.
    void allow(const void* object, std::size_t size);

    std::size_t disallowedLocks() const noexcept;
    std::size_t allowedLocks() const noexcept;

    static bool isAvailable() noexcept;
};
} // namespace QorvTest
