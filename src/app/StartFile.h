#pragma once

#include "CommandLine.h"

namespace quarn {

class TMainForm;

// Loads the save file the command line named (`quarn radio.d7s`) into the new window, through
// the window's own load. A file that does not load leaves the defaults and says why in the
// status bar, as Files, Load would. False when a file was named and did not load.
bool OpenStartFile(TMainForm &form, const CommandLine &commandLine);

// The absolute path of the file the command line named; empty for none. Made absolute as the
// Open dialog's answer is, so the caption and a later Save name the file wherever the program's
// working folder is, and so a running copy that is handed the file finds the same one.
QString StartFilePath(const CommandLine &commandLine);

} // namespace quarn
