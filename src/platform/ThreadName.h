#pragma once

namespace quarn::platform {

// Names the calling thread, so that top -H, a debugger or a crash report tell the program's
// threads apart. Names are cut to what the system keeps (15 characters on Linux). A system that
// cannot name threads leaves the name as it was.
void NameCurrentThread(const char *name);

} // namespace quarn::platform
