#pragma once

class QApplication;

namespace quarn {

// Keyboard rules the platform's controls do not keep on every desktop, for every window of the
// program:
// - Tab into a group of radio buttons lands on its checked button, and Tab from there leaves
//   the group (the arrow keys choose within it), as on Windows; a group with nothing checked
//   is visited button by button.
// - Return and Enter on a drop-down list whose list is closed press the dialog's default
//   button (GTK's theme would open the list instead).
void InstallKeyboardRules(QApplication *application);

} // namespace quarn
