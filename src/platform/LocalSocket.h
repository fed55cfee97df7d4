#pragma once

#ifndef _WIN32

#include <cstddef>
#include <string>

namespace quarn::platform {

// Local stream sockets by path (AF_UNIX), for the single-instance hand-over on Linux and macOS.
// Every descriptor is non-blocking and closed on exec; a function that fails returns -1 (or
// false) with errno set. Windows meets at a named pipe instead and has none of these.

// Connects to the socket at path, waiting at most timeoutMs for a listener whose queue is
// full; the connected descriptor.
int ConnectLocalSocket(const std::string &path, int timeoutMs);
// Listens at path: the new socket is made at a name of its own beside path, readable and
// writable by this user alone, and then renamed over whatever has the name; the listening
// descriptor.
int ListenLocalSocket(const std::string &path);
// One connection waiting at a listening descriptor; -1 with EAGAIN when none waits.
int AcceptLocalConnection(int listener);
// Writes all of data, waiting at most timeoutMs while the system takes none of it.
bool WriteAllTo(int descriptor, const char *data, std::size_t size, int timeoutMs);
// Reads what has come: the number of bytes, 0 at the end of the stream, -1 with EAGAIN when
// nothing has come yet.
long ReadSomeFrom(int descriptor, char *buffer, std::size_t size);
void CloseDescriptor(int descriptor);
// Removes the file at path (a socket left behind); false when there is none or it stays.
bool RemoveLocalSocket(const std::string &path);

} // namespace quarn::platform

#endif
