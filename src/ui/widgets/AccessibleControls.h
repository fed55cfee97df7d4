#pragma once

namespace quarn {

// What a screen reader is told about the controls whose own Qt interfaces say too little or
// the wrong thing:
// - tab lists (the page controls' tab bars, the list tabs of the memory page and the wrapping
//   tab rows of the settings pages) are page tab lists whose children are page tabs only, each
//   with its name, its selected state and a press action that chooses its page;
// - drop-down lists are named by their label or given name (Qt on Linux names them by their
//   current item) and give their value as the value.
// Installs the interfaces for the whole program; calls after the first do nothing. Called by
// the application object before any control exists, since Qt keeps the interface a control
// was first given (and asks for one while controls are being made).
void InstallAccessibleControls();

} // namespace quarn
