// In the sanitizer build, the browser engine's own memory (Chromium inside libQt6WebEngineCore, a library
// without symbols) is told apart from ours by the code that asks for it: the return address of the
// allocation or delete lies in the engine's code. So no rule for the engine names a whole library that
// also calls our slots, and every check stays on for all of our code, in every test.
//
// - Objects the engine makes and keeps until the process ends (its process-wide state) are never
//   freed: the leak check ignores what the engine's own code allocates. What our code allocates is
//   checked, also in a slot or callback the engine calls (tests/view/sanitizerchecks_test.cpp).
// - The engine deletes objects through pointers to smaller types whenever a page goes, which the
//   "new-delete-type-mismatch" check reports: a sized delete called from the engine's code goes on as a
//   plain delete, every other to the sanitizer's checked one.
#if defined(__SANITIZE_ADDRESS__)

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <new>
#include <sanitizer/lsan_interface.h>

namespace {

struct EngineCode {
    std::uintptr_t begin[8] = {};
    std::uintptr_t end[8] = {};
    int count = 0;
};

int FindEngineCode(dl_phdr_info* info, std::size_t, void* data)
{
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libQt6WebEngineCore.so"))
        return 0;
    auto* code = static_cast<EngineCode*>(data);
    for (int i = 0; i < info->dlpi_phnum && code->count < 8; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
            code->begin[code->count] = info->dlpi_addr + segment.p_vaddr;
            code->end[code->count] = code->begin[code->count] + segment.p_memsz;
            ++code->count;
        }
    }
    return 1;
}

// The engine is linked, not loaded later, so its code is in place before the first delete.
const EngineCode& Engine()
{
    static const EngineCode code = [] {
        EngineCode found;
        dl_iterate_phdr(FindEngineCode, &found);
        return found;
    }();
    return code;
}

bool IsEngineCode(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const EngineCode& code = Engine();
    for (int i = 0; i < code.count; ++i)
        if (at >= code.begin[i] && at < code.end[i])
            return true;
    return false;
}

// The sanitizer's own functions of a name: the next definition after this program's.
template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Allocate = void* (*)(std::size_t);
using AllocateNoThrow = void* (*)(std::size_t, const std::nothrow_t&) noexcept;
using SizedDelete = void (*)(void*, std::size_t) noexcept;

void* IgnoredWhenTheEngines(void* block, const void* caller)
{
    if (block && IsEngineCode(caller))
        __lsan_ignore_object(block);
    return block;
}

} // namespace

void* operator new(std::size_t size)
{
    static const Allocate next = Next<Allocate>("_Znwm");
    return IgnoredWhenTheEngines(next(size), __builtin_return_address(0));
}

void* operator new[](std::size_t size)
{
    static const Allocate next = Next<Allocate>("_Znam");
    return IgnoredWhenTheEngines(next(size), __builtin_return_address(0));
}

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
{
    static const AllocateNoThrow next = Next<AllocateNoThrow>("_ZnwmRKSt9nothrow_t");
    return IgnoredWhenTheEngines(next(size, tag), __builtin_return_address(0));
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    static const AllocateNoThrow next = Next<AllocateNoThrow>("_ZnamRKSt9nothrow_t");
    return IgnoredWhenTheEngines(next(size, tag), __builtin_return_address(0));
}

void operator delete(void* block, std::size_t size) noexcept
{
    if (IsEngineCode(__builtin_return_address(0))) {
        ::operator delete(block);
        return;
    }
    static const SizedDelete checked = Next<SizedDelete>("_ZdlPvm");
    checked(block, size);
}

void operator delete[](void* block, std::size_t size) noexcept
{
    if (IsEngineCode(__builtin_return_address(0))) {
        ::operator delete[](block);
        return;
    }
    static const SizedDelete checked = Next<SizedDelete>("_ZdaPvm");
    checked(block, size);
}

#endif
