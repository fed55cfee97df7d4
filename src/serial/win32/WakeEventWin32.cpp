#include "WakeEvent.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace quarn {

// A manual-reset event that starts unsignalled; nobody resets it, so once signalled it stays so.
WakeEvent::WakeEvent() : native_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WakeEvent::~WakeEvent() {
    if (native_ != nullptr) {
        ::CloseHandle(native_);
    }
}

bool WakeEvent::valid() const {
    return native_ != nullptr;
}

void WakeEvent::signal() {
    if (native_ != nullptr) {
        ::SetEvent(native_);
    }
    NotifyObserver();
}

bool WakeEvent::signalled() const {
    return native_ != nullptr && ::WaitForSingleObject(native_, 0) == WAIT_OBJECT_0;
}

} // namespace quarn
