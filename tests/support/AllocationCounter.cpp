/*
 * Replaces the global operator new and delete so that every allocation through them, plain,
 * nothrow or aligned, first calls noteAllocation, which counts it only while an AllocationCounter
 * is alive on the same thread. The flag and the count are thread_local, so other threads never
 * touch them. Plain blocks come from malloc and go back through free; aligned ones return through
 * freeAligned, which on Windows must match _aligned_malloc.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void* allocate(std::size_t size)
{
    QorvTest::AllocationCounter::noteAllocation();
    // A zero-byte request asks malloc for one byte, so new returns a distinct block and does not
    // get a possible null.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    QorvTest::AllocationCounter::noteAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    // The size is rounded up to a multiple of the alignment: 10 bytes at alignment 16 becomes 16;
    // 0 stays 0 and is then asked for as one alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
#if defined(_WIN32)
    // Windows' C library has no aligned_alloc; its aligned blocks must go back through _aligned_free.
    if (void* p = _aligned_malloc(rounded == 0 ? align : rounded, align))
#else
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded))
#endif
        return p;
    throw std::bad_alloc();
}

void freeAligned(void* p) noexcept
{
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}
} // namespace

namespace QorvTest
{
AllocationCounter::AllocationCounter()
{
    // Opening a counter resets the count, so count() reports only allocations since this scope
    // began; nested counters share one count.
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

std::size_t AllocationCounter::count() const noexcept
{
    return allocations;
}

void AllocationCounter::noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace QorvTest

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    QorvTest::AllocationCounter::noteAllocation();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    QorvTest::AllocationCounter::noteAllocation();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    freeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    freeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned(p);
}
