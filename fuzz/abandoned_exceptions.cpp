#include "abandoned_exceptions.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>

#include "failure/run.h"
#include "fake_platform.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEKTOR_ALLOCATION_HOOKS 1
#endif
#endif
#if !defined(VEKTOR_ALLOCATION_HOOKS) && defined(__SANITIZE_ADDRESS__)
#define VEKTOR_ALLOCATION_HOOKS 1
#endif
#if defined(VEKTOR_ALLOCATION_HOOKS)
// The sanitizer runtimes of clang and GCC both have it; only clang's headers
// declare it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

// The C++ runtime's own allocation of an exception object; the program's
// throw expressions reach it through __wrap___cxa_allocate_exception below.
extern "C" void* __real___cxa_allocate_exception(std::size_t size) noexcept;

namespace vektor::fuzzing {
namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "abandoned exceptions: %s\n", what);
    std::abort();
}

// An exception object made during the run and not yet freed: the block that
// the allocator handed out, and the object inside it.
struct Allocation {
    const volatile void* block;
    void* object;
};

// A run raises a handful of failures at most.
constexpr std::size_t kMaxAllocations = 64;
Allocation live[kMaxAllocations];
std::size_t liveCount = 0;

// Set on the thread that runs the program, while it runs.
thread_local bool watching = false;
// Set while the runtime allocates an exception object.
thread_local bool allocating = false;
thread_local const volatile void* allocatedBlock = nullptr;

[[maybe_unused]] void OnAllocate(const volatile void* block, std::size_t) {
    if (allocating) allocatedBlock = block;
}

[[maybe_unused]] void OnFree(const volatile void* block) {
    if (!watching) return;
    for (std::size_t i = 0; i < liveCount; ++i) {
        if (live[i].block == block) {
            live[i] = live[--liveCount];
            return;
        }
    }
}

// Ends the catch blocks that the exit left active; an exception object whose
// last reference goes with them is freed by the runtime.
void EndAbandonedCatches() {
    for (int ended = 0; std::current_exception() != nullptr; ++ended) {
        if (ended == 64) Fail("the runtime still holds a caught exception after 64 ends");
        abi::__cxa_end_catch();
    }
}

}  // namespace

void BeginRun() {
#if defined(VEKTOR_ALLOCATION_HOOKS)
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
    if (!hooked) Fail("the allocation hooks cannot be installed");
#endif
    liveCount = 0;
    watching = true;
}

void EndRun() {
    EndAbandonedCatches();
    watching = false;
    Allocation abandoned[kMaxAllocations];
    std::size_t count = liveCount;
    for (std::size_t i = 0; i < count; ++i) abandoned[i] = live[i];
    liveCount = 0;
#if defined(VEKTOR_ALLOCATION_HOOKS)
    // Their last references were in the abandoned frames.
    for (std::size_t i = 0; i < count; ++i) abi::__cxa_free_exception(abandoned[i].object);
#endif
}

int RunToExit(void (*dialogue)()) {
    static std::jmp_buf exitJump;
    testing::FakePlatform& fake = testing::Fake();
    fake.exitJump = &exitJump;
    fake.exitStatus = -1;
    BeginRun();
    if (setjmp(exitJump) == 0) failure::RunProgram(dialogue);
    EndRun();
    fake.exitJump = nullptr;
    return fake.exitStatus;
}

}  // namespace vektor::fuzzing

extern "C" void* __wrap___cxa_allocate_exception(std::size_t size) noexcept {
    using namespace vektor::fuzzing;
    allocating = true;
    allocatedBlock = nullptr;
    void* object = __real___cxa_allocate_exception(size);
    allocating = false;
    if (watching && allocatedBlock != nullptr) {
        if (liveCount == kMaxAllocations) Fail("too many exception objects alive in one run");
        live[liveCount++] = {allocatedBlock, object};
    }
    return object;
}
