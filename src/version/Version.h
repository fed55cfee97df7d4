#pragma once

namespace quarn {

// The project's version, e.g. "0.1.0": what the package and the AppStream release carry.
const char *ProjectVersion();
// The version shown to the user: the project's version, followed by the git description in
// parentheses when the program was built from a checkout, e.g. "0.1.0 (git 34ea420-dirty)".
const char *VersionText();

} // namespace quarn
