#include "ThreadName.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace quarn::platform {

void NameCurrentThread(const char *name) {
#if defined(_WIN32)
    // SetThreadDescription exists from Windows 10 1607 on; older systems (and wine) may lack
    // it, so it is looked up rather than linked.
    using Describe = HRESULT(WINAPI *)(HANDLE, PCWSTR);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) {
        return;
    }
    const auto describe = reinterpret_cast<Describe>(
        reinterpret_cast<void *>(::GetProcAddress(kernel, "SetThreadDescription")));
    if (describe == nullptr) {
        return;
    }
    std::wstring wide;
    for (const char *c = name; *c != '\0'; ++c) {
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    }
    describe(::GetCurrentThread(), wide.c_str());
#elif defined(__APPLE__)
    ::pthread_setname_np(std::string(name).substr(0, 63).c_str());
#else
    ::pthread_setname_np(::pthread_self(), std::string(name).substr(0, 15).c_str());
#endif
}

} // namespace quarn::platform
