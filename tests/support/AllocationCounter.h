#pragma once

#include <atomic>
#include <cstddef>

namespace QorvTest
{
// Counts heap allocations made by the calling thread while a scope is open. The test binary replaces the global
// operator new and malloc family to feed it.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const noexcept;

    static void noteAllocation() noexcept;
};
} // namespace QorvTest
