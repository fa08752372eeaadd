#include "support/LockCounter.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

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

#if defined(_WIN32)
// MinGW's thread_local is libgcc's emulated TLS, which locks a pthread mutex the first time a thread touches a
// variable: read from a lock hook, it would enter the hook again. The hooks find the thread's state through a
// system TLS slot instead, which takes no lock; a thread that never counted has none.
// Constant-initialised, and allocated with the hooks: locks taken while other files' statics are set up find none.
DWORD stateSlot = TLS_OUT_OF_INDEXES;

State* countingState() noexcept
{
    if (stateSlot == TLS_OUT_OF_INDEXES)
        return nullptr;
    const auto lastError = GetLastError(); // the hooks run inside callers that may read it afterwards
    auto* current = static_cast<State*>(TlsGetValue(stateSlot));
    SetLastError(lastError);
    return current;
}

void attachState() noexcept
{
    if (stateSlot != TLS_OUT_OF_INDEXES)
        TlsSetValue(stateSlot, &state);
}
#else
State* countingState() noexcept
{
    return &state;
}

void attachState() noexcept {}
#endif

[[maybe_unused]] void noteLock(const void* mutex) noexcept
{
    auto* current = countingState();
    if (current == nullptr || !current->counting)
        return;
    const auto address = reinterpret_cast<std::uintptr_t>(mutex);
    for (std::size_t i = 0; i < current->numAllowed; ++i)
    {
        if (address >= current->allowed[i].first && address < current->allowed[i].second)
        {
            ++current->allowedLocks;
            return;
        }
    }
    ++current->disallowed;
}
} // namespace

namespace QorvTest
{
LockCounter::LockCounter()
{
    state = State{};
    attachState();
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

#if QORV_COUNT_LOCKS && defined(_WIN32)
// JUCE's CriticalSection is the system's critical section, entered through kernel32 by way of this program's import
// table: the table's entries are pointed at counting hooks before main. std::mutex is winpthreads'
// pthread_mutex_lock, linked in statically: the linker sends every call of it here instead
// (-Wl,--wrap=pthread_mutex_lock,--wrap=pthread_mutex_trylock on the test program).
namespace
{
using EnterFunction = void(WINAPI*)(LPCRITICAL_SECTION);
using TryEnterFunction = BOOL(WINAPI*)(LPCRITICAL_SECTION);
EnterFunction realEnter = nullptr;
TryEnterFunction realTryEnter = nullptr;

void WINAPI countingEnter(LPCRITICAL_SECTION section)
{
    noteLock(section);
    realEnter(section);
}

BOOL WINAPI countingTryEnter(LPCRITICAL_SECTION section)
{
    noteLock(section);
    return realTryEnter(section);
}

// Points this program's import of the named function at the replacement; the function it imported, or nullptr
// when the program does not import it.
void* replaceImport(const char* name, void* replacement)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    void* original = nullptr;
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         imports.VirtualAddress != 0 && library->Name != 0; ++library)
    {
        if (library->OriginalFirstThunk == 0)
            continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0)
                continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &protection);
            original = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
        }
    }
    return original;
}

// Installed before main, while only one thread runs. A counter that counted nothing would let every "never locks"
// test pass: without the hooks the program stops here.
[[maybe_unused]] const bool hooksInstalled = []
{
    stateSlot = TlsAlloc();
    auto* kernel = GetModuleHandleW(L"kernel32.dll");
    realEnter =
        reinterpret_cast<EnterFunction>(reinterpret_cast<void*>(GetProcAddress(kernel, "EnterCriticalSection")));
    realTryEnter =
        reinterpret_cast<TryEnterFunction>(reinterpret_cast<void*>(GetProcAddress(kernel, "TryEnterCriticalSection")));
    const bool entered = replaceImport("EnterCriticalSection", reinterpret_cast<void*>(&countingEnter)) != nullptr;
    replaceImport("TryEnterCriticalSection", reinterpret_cast<void*>(&countingTryEnter));
    if (realEnter == nullptr || realTryEnter == nullptr || !entered)
    {
        std::fputs("LockCounter: cannot hook EnterCriticalSection in this program's imports\n", stderr);
        std::abort();
    }
    return true;
}();
} // namespace

extern "C" int __real_pthread_mutex_lock(pthread_mutex_t* mutex);
extern "C" int __real_pthread_mutex_trylock(pthread_mutex_t* mutex);

extern "C" int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex)
{
    noteLock(mutex);
    return __real_pthread_mutex_lock(mutex);
}

extern "C" int __wrap_pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    noteLock(mutex);
    return __real_pthread_mutex_trylock(mutex);
}
#elif QORV_COUNT_LOCKS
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
