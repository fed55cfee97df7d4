/*
 * Turns error numbers and facts about a device node into one line of advice for the user. Opening
 * failures go from StatusText through Explain to ExplainOn, which tries the error's kind first,
 * then certain POSIX numbers, then the probed facts. Failures on an open port take the shorter way
 * through FailureText. The variants ending in On get the host, the kind and the system's words as
 * arguments instead of asking the running system.
 */
#include "PortDiagnosis.h"

#include "ComThread.h"
#include "SerialSystem.h"

#include <cerrno>

namespace quarn {

namespace {

// Picks the remedy that can work: a udev rule when group membership would not help, a new login
// when the membership is not active yet, and otherwise the command that joins the group.
std::string PermissionText(const std::string &path, const DeviceFacts &facts) {
    std::string text = path + ": permission denied.";
    // Joining is no remedy when the group is unknown or lacks write access, and nobody should be
    // told to join root.
    if (facts.GroupName.empty() || !facts.GroupCanWrite || facts.GroupName == "root") {
        return text + " Only " + (facts.OwnerName.empty() ? "its owner" : facts.OwnerName) +
               " may open it; ask the administrator for a udev rule that gives the device to "
               "the group dialout.";
    }
    // Without a known name the literal $USER goes into the text, so the usermod command still
    // works when pasted into a shell.
    const std::string user = facts.UserName.empty() ? "$USER" : facts.UserName;
    // A process gets its groups at login, so the group database can list the user while this
    // session still lacks the group.
    if (facts.UserInGroup && !facts.SessionHasGroup) {
        return text + " User " + user + " is in group " + facts.GroupName +
               ", but this session started before that: log out and in again (or restart).";
    }
    return text + " The device belongs to group " + facts.GroupName + ", which user " + user +
           " is not in. Join it with \"sudo usermod -aG " + facts.GroupName + " " + user +
           "\", then log out and in again.";
}

} // namespace

std::string PortDiagnosis::Explain(const std::string &path, int systemError,
                                   const DeviceFacts &facts) {
    return ExplainOn(platform::kHostSystem, path, ClassifySerialError(systemError), systemError,
                     systemError != 0 ? SystemErrorText(systemError) : std::string(), facts);
}

// The order of the tests matters: a clear kind returns at once, and the facts are consulted only
// for what the kind and the number leave open. A path that was denied, for example, is explained
// by its permissions even if it is no terminal.
std::string PortDiagnosis::ExplainOn(platform::HostSystem host, const std::string &path,
                                     SerialErrorKind kind, int systemError,
                                     const std::string &systemText, const DeviceFacts &facts) {
    if (path.empty())
        return "No device is set for this port.";
    const bool windows = host == platform::HostSystem::Windows;
    switch (kind) {
    case SerialErrorKind::notFound:
        if (windows)
            return path + ": no such port. Is the cable plugged in? A USB cable appears as a COM "
                          "port in the Device Manager when it is.";
        return path + ": no such device. Is the cable plugged in? A USB cable appears as " +
               (host == platform::HostSystem::MacOS ? "/dev/cu.usbserial-..."
                                                    : "/dev/ttyUSB0 or /dev/ttyACM0") +
               " when it is.";
    case SerialErrorKind::denied:
        if (windows)
            return path + ": access denied. Windows says so when another program holds the port "
                          "(a terminal program or a second Quarn); close that program, then "
                          "choose the port again.";
        if (host == platform::HostSystem::MacOS)
            return path + ": permission denied. Only " +
                   (facts.OwnerName.empty() ? "its owner" : facts.OwnerName) + " may open it.";
        return PermissionText(path, facts);
    case SerialErrorKind::busy:
        if (host != platform::HostSystem::Linux)
            return path + ": busy. Another program holds it (a terminal program or a second "
                          "Quarn); close that program, then choose the port again.";
        return path + ": busy. Another program holds it (a terminal program, ModemManager or a "
                      "second Quarn); close that program, then choose the port again.";
    // The remaining kinds, notSerialDevice among them, are settled by the tests below.
    default:
        break;
    }
    // POSIX tells a device node without hardware apart; its numbers mean other things elsewhere.
    if (!windows && (systemError == ENXIO || systemError == ENODEV || systemError == EIO)) {
        return path + ": no hardware answers behind this device (an unplugged adapter, or a "
                      "serial port the computer does not have). Choose the cable's device.";
    }
    // Covers a missing device for which no system error was recorded; with a nonzero number, the
    // later branches use that instead.
    if (!facts.Exists && systemError == 0)
        return path + ": no such device. Is the cable plugged in?";
    // The two flags count only when the node exists, because they are also false in facts that
    // were never filled in; a missing path would otherwise be called the wrong sort of device.
    if (kind == SerialErrorKind::notSerialDevice ||
        (facts.Exists && (!facts.CharacterDevice || !facts.Terminal))) {
        if (windows)
            return path + ": not a serial port. Choose the cable's COM port.";
        return path + ": not a serial device. Choose the cable's device (usually " +
               (host == platform::HostSystem::MacOS ? "/dev/cu.usbserial-..." : "/dev/ttyUSB0") +
               ").";
    }
    if (systemError != 0)
        return path + ": " + systemText + ".";
    // Reached with error number 0 and an existing terminal device: it opened, but setting it up
    // failed.
    return path + ": the device refused the line settings.";
}

std::string PortDiagnosis::FailureText(const std::string &start, int systemError) {
    // Number 0 gets no system text, so the result is just "Read Error: 0" without brackets.
    return FailureTextOn(platform::kHostSystem, start, ClassifySerialError(systemError),
                         systemError, systemError != 0 ? SystemErrorText(systemError) : "");
}

// A refusal on Windows reads differently here than in ExplainOn: before opening it points to
// another program, on an open port to a lost adapter. Kind denied with number 5 and the text
// "Access is denied" gives "Send Error: 5 (Access is denied)", followed by the hint about the
// cable.
std::string PortDiagnosis::FailureTextOn(platform::HostSystem host, const std::string &start,
                                         SerialErrorKind kind, int systemError,
                                         const std::string &systemText) {
    std::string text = start + std::to_string(systemError);
    if (!systemText.empty())
        text += " (" + systemText + ")";
    // An open port whose device disappears fails its reads and writes with these; Windows
    // refuses an open handle of an unplugged USB adapter as access denied, too.
    const bool windowsRefusal = host == platform::HostSystem::Windows &&
                                (kind == SerialErrorKind::busy || kind == SerialErrorKind::denied);
    if (kind == SerialErrorKind::gone || kind == SerialErrorKind::notFound || windowsRefusal)
        text += ". The port went away: most likely the cable was pulled or the adapter was "
                "removed.";
    return text;
}

std::string PortDiagnosis::StatusText(const std::string &componentText, const std::string &path,
                                      int systemError, const DeviceFacts &facts) {
    // With neither a path nor an error number there is nothing to explain. An empty path with a
    // number still gets the sentence that no device is set.
    if (path.empty() && systemError == 0)
        return componentText;
    return componentText + " " + Explain(path, systemError, facts);
}

std::string PortDiagnosis::StatusText(const TComThread &port) {
    // A port that did not open is explained by its opening; "Com not initialized." from a
    // later write says less.
    if (port.OpenError().empty())
        return port.PortError();
    // No path was resolved, so there is no device to probe.
    if (port.PortDevice().empty())
        return port.OpenError();
    // The error number dates from the opening but the facts are probed now, so they can differ if
    // the cable was plugged in or pulled since. For a missing adapter the line starts "Comport
    // Unavailable. /dev/ttyUSB0: no such device."
    return StatusText(port.OpenError(), port.PortDevice(), port.PortSystemError(),
                      ProbeDevice(port.PortDevice()));
}

} // namespace quarn
