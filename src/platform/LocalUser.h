#pragma once

#include "Files.h"

#include <cstdint>
#include <string>

namespace quarn::platform {

// Who runs this process, as a text that names one user: the user id on POSIX, the text of the
// user's security id on Windows; empty when the system cannot tell.
std::string CurrentUserId();

// Whether a file's status names this user as its owner. Always true on Windows, where the files
// the program checks live in the user's profile, which the system closes to other users.
bool OwnedByCurrentUser(const FileStatus &status);

// Whether the process at the other end of a connected local connection runs as this user: a
// socket descriptor on POSIX (the kernel's record of the peer, taken at connect time), a named
// pipe's handle on Windows (the peer process's user). False when it cannot be told.
bool PeerIsCurrentUser(std::intptr_t connection);

} // namespace quarn::platform
