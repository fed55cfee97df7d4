#pragma once

#include "HostSystem.h"
#include "SerialSystem.h"

#include <string>

namespace quarn {

class TComThread;

// What the system knows about a device path that matters when it cannot be opened. The real
// facts come from ProbeDevice; tests make their own.
struct DeviceFacts {
    bool Exists = false;
    bool CharacterDevice = false;
    bool Terminal = false; // a character device that answers terminal calls
    std::string OwnerName; // user owning the device node
    std::string GroupName; // group owning the device node, e.g. dialout
    bool GroupCanWrite = false;
    std::string UserName;         // the user running the program
    bool UserInGroup = false;     // listed as a member of GroupName (maybe not active yet)
    bool SessionHasGroup = false; // this process already carries that group
};

// Explains why a serial device could not be opened, with what to do about it. Headless, so
// the window's status bar, the command-line tool and the tests share one text.
class PortDiagnosis {
public:
    // Asks the system: on POSIX stat, the group and user databases and this process's groups;
    // on Windows only whether the port exists.
    static DeviceFacts ProbeDevice(const std::string &path);

    // The device, the cause and the remedy in one line, from the system error that stopped
    // the opening (errno or GetLastError(); 0 when the device opened but refused the line
    // settings).
    static std::string Explain(const std::string &path, int systemError, const DeviceFacts &facts);
    // The same for a given system, from the error's kind (ClassifySerialError), its number and
    // the system's text for it; the number counts only where POSIX tells more than the kind.
    static std::string ExplainOn(platform::HostSystem host, const std::string &path,
                                 SerialErrorKind kind, int systemError,
                                 const std::string &systemText, const DeviceFacts &facts);

    // The text of a read or a write that failed on an open port: the component's own start
    // ("Read Error: ", "Send Error: ") with the system's error number, then the system's words
    // for it and, where the kind of error tells it, the likely cause: "Read Error: 5
    // (Input/output error). The port went away: most likely the cable was pulled or the
    // adapter was removed."
    static std::string FailureText(const std::string &start, int systemError);
    // The same for a given system, from the error's kind (ClassifySerialError), its number and
    // the system's text for it.
    static std::string FailureTextOn(platform::HostSystem host, const std::string &start,
                                     SerialErrorKind kind, int systemError,
                                     const std::string &systemText);

    // The status-bar text of a port that did not open: the component's text of the opening
    // first, then the device and the cause. Just the component's text when it tried no device,
    // and its current text when the port opened.
    static std::string StatusText(const TComThread &port);
    static std::string StatusText(const std::string &componentText, const std::string &path,
                                  int systemError, const DeviceFacts &facts);
};

} // namespace quarn
