// In the sanitizer build: AddressSanitizer checks every sized delete against the size of its block. The
// browser engine's own code (Chromium inside libQt6WebEngineCore) deletes objects through pointers to
// smaller types whenever a page goes, which that check reports with every frame inside the engine. The
// sized deletes of the test programs are replaced here: one called from the engine's code goes on as a
// plain delete, every other (the program's and the tests' own) to the sanitizer's checked one. So the
// check stays on for all of our code, in every test.
#if defined(__SANITIZE_ADDRESS__)

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <new>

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

using SizedDelete = void (*)(void*, std::size_t) noexcept;

SizedDelete Checked(const char* name)
{
    return reinterpret_cast<SizedDelete>(dlsym(RTLD_NEXT, name));
}

} // namespace

void operator delete(void* block, std::size_t size) noexcept
{
    if (IsEngineCode(__builtin_return_address(0))) {
        ::operator delete(block);
        return;
    }
    static const SizedDelete checked = Checked("_ZdlPvm");
    checked(block, size);
}

void operator delete[](void* block, std::size_t size) noexcept
{
    if (IsEngineCode(__builtin_return_address(0))) {
        ::operator delete[](block);
        return;
    }
    static const SizedDelete checked = Checked("_ZdaPvm");
    checked(block, size);
}

#endif
