#pragma once

namespace quarn {

class QuarnApplication;
class SingleInstance;
class TMainForm;

// Connects the ways a file or a raise request reaches the running window: a later start of the
// program (through SingleInstance) and the system's request to open a file (through the
// application object, as macOS sends a save file opened from Finder). Both open the file as
// TMainForm::OpenHandedFile does, with the question about unsaved changes first. Files the
// system asked to open before this call (before the window existed) open now, in order.
void ConnectHandOver(QuarnApplication &app, SingleInstance &instance, TMainForm &form);

} // namespace quarn
