/*
 * Checks the sentences that explain why a serial port could not be opened or stopped working.
 * Table-driven tests hand an error number or kind, together with prepared device facts, to the
 * text builders, so wording for Windows, macOS and Linux is checked without any hardware. Further
 * tables compare the text for failures on an already open port character for character. The last
 * tests go through the real system with a missing path, a pseudo-terminal and a temporary file,
 * partly by way of the component, which shows that real probing and recorded errors lead to the
 * same wording.
 */
#include "PortDiagnosis.h"
#include "ComThread.h"
#include "PosixSerialDevice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace quarn {
namespace {

// Describes a device node that belongs to root and that its group may write, seen by user ham.
// UserInGroup keeps its default, and the PermissionDenied case relies on that default meaning that
// ham is not a member. The other fact builders start from this one and change a single condition.
DeviceFacts SerialNode(const char *group = "dialout") {
    DeviceFacts facts;
    facts.Exists = true;
    facts.CharacterDevice = true;
    facts.Terminal = true;
    facts.OwnerName = "root";
    facts.GroupName = group;
    facts.GroupCanWrite = true;
    facts.UserName = "ham";
    return facts;
}

// One row of the opening-failure table. The error is an errno value and the facts are given by
// hand, so the path need not exist on the machine that runs the test.
struct DiagnosisCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters that googletest accepts in a name.
    const char *name;
    const char *path;
    int error;
    DeviceFacts facts;
    std::vector<std::string> mentions; // every one must appear in the text
};

// Holds no state of its own; it exists so that each table row runs and is reported as a separate
// test.
class PortDiagnosisTest : public testing::TestWithParam<DiagnosisCase> {};

TEST_P(PortDiagnosisTest, NamesDeviceCauseAndRemedy) {
    const DiagnosisCase &c = GetParam();
    const std::string text =
        PortDiagnosis::StatusText("Comport Unavailable.", c.path, c.error, c.facts);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check. The trailing space in the pattern also pins the separator between the
    // component's message and the explanation.
    EXPECT_EQ(text.rfind("Comport Unavailable. ", 0), 0u) << text;
    for (const std::string &part : c.mentions)
        EXPECT_NE(text.find(part), std::string::npos) << "missing \"" << part << "\" in " << text;
}

// The user is listed in the device's group, yet opening still fails with EACCES: the running
// session predates the membership. The text is then expected to ask for a new login.
DeviceFacts InGroupNotActive() {
    DeviceFacts facts = SerialNode("uucp");
    facts.UserInGroup = true;
    return facts;
}

// The group has no write permission, so joining it would not help. The matching case expects the
// text to name the owner and suggest a udev rule.
DeviceFacts OwnerOnly() {
    DeviceFacts facts = SerialNode("root");
    facts.GroupCanWrite = false;
    return facts;
}

// Something exists at the path but is neither a character device nor a terminal. The Directory
// case uses the same facts, since these fields do not tell a file from a directory.
DeviceFacts RegularFile() {
    DeviceFacts facts;
    facts.Exists = true;
    return facts;
}

// Different numbers may share one explanation: EWOULDBLOCK and EBUSY both have to read as busy.
// EIO on opening means that no hardware answers, while the failure tests further down expect the
// same number on an open port to mean that the port went away. The two uucp rows check that the
// group name comes from the facts and is not fixed to dialout.
INSTANTIATE_TEST_SUITE_P(
    DeviceStates, PortDiagnosisTest,
    testing::Values(
        DiagnosisCase{"Missing",
                      "/dev/ttyUSB0",
                      ENOENT,
                      DeviceFacts{},
                      {"/dev/ttyUSB0: no such device", "cable plugged in"}},
        DiagnosisCase{"PermissionDenied",
                      "/dev/ttyUSB0",
                      EACCES,
                      SerialNode(),
                      {"/dev/ttyUSB0: permission denied", "group dialout", "user ham is not in",
                       "sudo usermod -aG dialout ham", "log out and in again"}},
        DiagnosisCase{"PermissionGroupFromDevice",
                      "/dev/ttyACM0",
                      EACCES,
                      SerialNode("uucp"),
                      {"group uucp", "sudo usermod -aG uucp ham"}},
        DiagnosisCase{"JoinedButSessionOld",
                      "/dev/ttyUSB0",
                      EACCES,
                      InGroupNotActive(),
                      {"is in group uucp", "log out and in again"}},
        DiagnosisCase{"OwnerOnly",
                      "/dev/ttyS0",
                      EACCES,
                      OwnerOnly(),
                      {"permission denied", "Only root may open it", "udev rule"}},
        DiagnosisCase{"BusyByLock",
                      "/dev/ttyUSB0",
                      EWOULDBLOCK,
                      SerialNode(),
                      {"/dev/ttyUSB0: busy", "Another program holds it"}},
        DiagnosisCase{"BusyByExclusive", "/dev/ttyUSB0", EBUSY, SerialNode(), {"busy"}},
        DiagnosisCase{"NoUart", "/dev/ttyS3", EIO, SerialNode(), {"no hardware answers"}},
        DiagnosisCase{"RegularFile",
                      "/home/ham/notes.txt",
                      ENOTTY,
                      RegularFile(),
                      {"/home/ham/notes.txt: not a serial device"}},
        DiagnosisCase{"Directory", "/dev", EISDIR, RegularFile(), {"not a serial device"}}),
    [](const testing::TestParamInfo<DiagnosisCase> &info) { return info.param.name; });

// The same explanations on the other systems, from the kind of error the system's own number
// stands for (Windows: ERROR_FILE_NOT_FOUND 2, ERROR_PATH_NOT_FOUND 3, ERROR_ACCESS_DENIED 5,
// ERROR_SHARING_VIOLATION 32, ERROR_INVALID_FUNCTION 1, ERROR_GEN_FAILURE 31).
struct SystemCase {
    const char *name;
    // The system whose wording is wanted, passed as data, so every row runs on whichever system
    // builds the tests.
    platform::HostSystem host;
    const char *path;
    // Given directly and not derived from the number, which lets the table use one number under
    // several kinds: Windows error 5 appears as denied, busy and other, each with its own expected
    // text.
    SerialErrorKind kind;
    int error;
    // The system's own message for the error. It matters for the kind "other", where it becomes
    // the explanation itself: "Access is denied" must come out as "COM3: Access is denied." with a
    // full stop added. Rows whose wording follows from the kind leave it empty.
    const char *systemText;
    DeviceFacts facts;
    std::vector<std::string> mentions;
    std::vector<std::string> absent; // none of these may appear
};

class PortDiagnosisSystemsTest : public testing::TestWithParam<SystemCase> {};

TEST_P(PortDiagnosisSystemsTest, ExplainsByKindOfError) {
    const SystemCase &c = GetParam();
    // Nothing is probed here: host, kind, number and facts all come from the row, so the result
    // does not depend on the running system.
    const std::string text =
        PortDiagnosis::ExplainOn(c.host, c.path, c.kind, c.error, c.systemText, c.facts);
    for (const std::string &part : c.mentions)
        EXPECT_NE(text.find(part), std::string::npos) << "missing \"" << part << "\" in " << text;
    // Guards against advice leaking from one system to another, such as a usermod command shown to
    // a Windows user.
    for (const std::string &part : c.absent)
        EXPECT_EQ(text.find(part), std::string::npos) << "\"" << part << "\" in " << text;
}

// Only the three device properties are set. Owner, group and user names stay at their defaults, so
// the Windows texts have to manage without them.
DeviceFacts WindowsPort() {
    DeviceFacts facts;
    facts.Exists = facts.CharacterDevice = facts.Terminal = true;
    return facts;
}

// With the escapes resolved this is \\.\COM3, the Windows device path form, which is also needed
// for ports numbered 10 and above.
const char *const kCom3 = "\\\\.\\COM3";
using K = SerialErrorKind;
// Words that belong to Linux advice, used as the forbidden list for Windows and macOS rows. The
// macOS rows can use it because their paths start with /dev/cu and so do not contain "/dev/tty"
// themselves.
const std::vector<std::string> kLinuxOnly = {"/dev/tty", "usermod", "udev", "ModemManager"};

// MacDenied passes a group that may write, yet the text must still say that only root may open the
// port. LinuxByKind is the counterpart of the forbidden list: there ModemManager has to be
// mentioned.
INSTANTIATE_TEST_SUITE_P(
    Systems, PortDiagnosisSystemsTest,
    testing::Values(SystemCase{"WindowsFileNotFound",
                               platform::HostSystem::Windows,
                               kCom3,
                               K::notFound,
                               2,
                               "",
                               {},
                               {"\\\\.\\COM3: no such port", "cable plugged in", "Device Manager"},
                               kLinuxOnly},
                    SystemCase{"WindowsPathNotFound",
                               platform::HostSystem::Windows,
                               kCom3,
                               K::notFound,
                               3,
                               "",
                               {},
                               {"no such port"},
                               kLinuxOnly},
                    SystemCase{"WindowsAccessDenied",
                               platform::HostSystem::Windows,
                               kCom3,
                               K::denied,
                               5,
                               "",
                               WindowsPort(),
                               {"access denied", "another program holds the port"},
                               {"usermod", "udev", "no hardware"}},
                    SystemCase{"WindowsAccessDeniedAsBusy",
                               platform::HostSystem::Windows,
                               kCom3,
                               K::busy,
                               5,
                               "",
                               WindowsPort(),
                               {"COM3: busy", "Another program holds it"},
                               kLinuxOnly},
                    SystemCase{"WindowsSharingViolation",
                               platform::HostSystem::Windows,
                               kCom3,
                               K::busy,
                               32,
                               "",
                               WindowsPort(),
                               {"busy"},
                               kLinuxOnly},
                    SystemCase{"WindowsNotAPort",
                               platform::HostSystem::Windows,
                               "\\\\.\\NUL",
                               K::notSerialDevice,
                               1,
                               "",
                               WindowsPort(),
                               {"NUL: not a serial port", "COM port"},
                               kLinuxOnly},
                    // 5 is EIO on Linux: on Windows the number alone means nothing of the kind.
                    SystemCase{"WindowsOtherUsesSystemText",
                               platform::HostSystem::Windows,
                               kCom3,
                               K::other,
                               31,
                               "A device attached to the system is not functioning",
                               WindowsPort(),
                               {"COM3: A device attached to the system is not functioning."},
                               {"no hardware"}},
                    SystemCase{"WindowsOtherFive",
                               platform::HostSystem::Windows,
                               kCom3,
                               K::other,
                               5,
                               "Access is denied",
                               WindowsPort(),
                               {"COM3: Access is denied."},
                               {"no hardware"}},
                    SystemCase{"MacNotFound",
                               platform::HostSystem::MacOS,
                               "/dev/cu.usbserial-A",
                               K::notFound,
                               2,
                               "",
                               {},
                               {"no such device", "/dev/cu.usbserial-"},
                               kLinuxOnly},
                    SystemCase{"MacDenied",
                               platform::HostSystem::MacOS,
                               "/dev/cu.usbserial-A",
                               K::denied,
                               13,
                               "",
                               SerialNode("wheel"),
                               {"permission denied", "Only root may open it"},
                               kLinuxOnly},
                    SystemCase{"MacBusy",
                               platform::HostSystem::MacOS,
                               "/dev/cu.usbserial-A",
                               K::busy,
                               16,
                               "",
                               SerialNode(),
                               {"busy", "Another program holds it"},
                               kLinuxOnly},
                    SystemCase{"LinuxByKind",
                               platform::HostSystem::Linux,
                               "/dev/ttyUSB0",
                               K::busy,
                               EAGAIN,
                               "",
                               SerialNode(),
                               {"/dev/ttyUSB0: busy", "ModemManager"},
                               {}}),
    [](const testing::TestParamInfo<SystemCase> &info) { return std::string(info.param.name); });

// A read or write that fails on an open port keeps the component's start and number, and adds
// the system's words and, where the error tells it, the likely cause.
TEST(PortDiagnosisFailureTest, NamesTheSystemsWordsAndTheLikelyCause) {
#ifndef __linux__
    // Returns from the test at once. The rest still has to compile on other systems, but the exact
    // comparisons below would fail on their different error messages.
    GTEST_SKIP() << "the system's words here are glibc's";
#endif
    // Begins with the full stop because it is appended straight after the closing parenthesis of
    // the system's words. Texts without this hint end at the parenthesis, with no full stop.
    const std::string gone =
        ". The port went away: most likely the cable was pulled or the adapter was removed.";
    struct Case {
        const char *start;
        int error;
        // The complete text, not a fragment, so an unwanted hint fails the test just as a missing
        // one does.
        std::string expected;
    };
    // The numbers inside the expected strings are the Linux values of the constants beside them;
    // EIO, for example, gives "5 (Input/output error)". ENOENT counts as a lost port here, because
    // the port was already open when the error came.
    const Case cases[] = {
        {"Read Error: ", EIO, "Read Error: 5 (Input/output error)" + gone},
        {"Send Error: ", EIO, "Send Error: 5 (Input/output error)" + gone},
        {"Read Error: ", ENXIO, "Read Error: 6 (No such device or address)" + gone},
        {"Read Error: ", ENODEV, "Read Error: 19 (No such device)" + gone},
        {"Send Error: ", ENOENT, "Send Error: 2 (No such file or directory)" + gone},
        // Nothing in these says that the hardware went away.
        {"Read Error: ", EINVAL, "Read Error: 22 (Invalid argument)"},
        {"Send Error: ", EBADF, "Send Error: 9 (Bad file descriptor)"},
        {"Read Error: ", ENOSPC, "Read Error: 28 (No space left on device)"},
    };
    for (const Case &c : cases) {
        // Adds the error number to any failure message, since all rows run inside one test and
        // would otherwise be hard to tell apart. The trace ends with each pass of the loop.
        SCOPED_TRACE(c.error);
        EXPECT_EQ(PortDiagnosis::FailureText(c.start, c.error), c.expected);
    }
}

// The same rule from the kind of error, as each system names its numbers.
TEST(PortDiagnosisFailureTest, EachSystemsKindsOfError) {
    const std::string gone =
        ". The port went away: most likely the cable was pulled or the adapter was removed.";
    // The system and its message are part of the row, so unlike the test above this one needs no
    // skip.
    struct Case {
        platform::HostSystem host;
        SerialErrorKind kind;
        int error;
        const char *systemText;
        std::string expected;
    };
    using H = platform::HostSystem;
    // The kind alone does not decide the hint: busy adds it on Windows (error 5) but not on Linux
    // (error 11). A notFound on an open port counts as gone. With an empty system text the
    // parentheses are dropped as well, so 1234 gives just "Read Error: 1234".
    const Case cases[] = {
        {H::Windows, K::gone, 31, "A device attached to the system is not functioning",
         "Read Error: 31 (A device attached to the system is not functioning)" + gone},
        {H::Windows, K::notFound, 1167, "The device is not connected",
         "Read Error: 1167 (The device is not connected)" + gone},
        // Windows refuses the open handle of an unplugged adapter as access denied.
        {H::Windows, K::busy, 5, "Access is denied", "Read Error: 5 (Access is denied)" + gone},
        {H::Windows, K::other, 87, "The parameter is incorrect",
         "Read Error: 87 (The parameter is incorrect)"},
        {H::MacOS, K::gone, 6, "Device not configured",
         "Read Error: 6 (Device not configured)" + gone},
        {H::Linux, K::busy, 11, "Resource temporarily unavailable",
         "Read Error: 11 (Resource temporarily unavailable)"},
        {H::Linux, K::other, 1234, "", "Read Error: 1234"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(
            PortDiagnosis::FailureTextOn(c.host, "Read Error: ", c.kind, c.error, c.systemText),
            c.expected);
    }
}

// The error number is supplied by hand and no port is opened; only the facts come from the real
// system, by probing a path that is expected not to exist.
TEST(PortDiagnosisSystemTest, MissingDeviceOnThisSystem) {
    const std::string path = "/dev/ttyQuarnMissing7";
    const std::string text = PortDiagnosis::StatusText("Comport Unavailable.", path, ENOENT,
                                                       PortDiagnosis::ProbeDevice(path));
    EXPECT_NE(text.find(path + ": no such device"), std::string::npos) << text;
}

// A pseudo-terminal is a serial device as far as the program can tell; a second opening of
// one the program already holds is busy.
TEST(PortDiagnosisSystemTest, PseudoTerminalHeldTwiceIsBusy) {
    // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of child programs.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    // The device side can be opened only after access has been granted and the lock released, in
    // this order.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname returns a pointer to storage that a later call may overwrite, so the path is copied
    // into a string at once.
    const std::string path = ::ptsname(master);

    const DeviceFacts facts = PortDiagnosis::ProbeDevice(path);
    EXPECT_TRUE(facts.Exists);
    EXPECT_TRUE(facts.CharacterDevice);
    EXPECT_TRUE(facts.Terminal);

    // This device must stay open while the second one tries the same path; its hold on the port is
    // what makes the second opening fail.
    PosixSerialDevice first;
    ASSERT_EQ(first.open(path), 0);
    PosixSerialDevice second;
    const int error = second.open(path);
    // The exact number is left open. Whatever the second opening returned is passed on to Explain,
    // and what counts is that it is explained as busy.
    ASSERT_NE(error, 0);
    const std::string text = PortDiagnosis::Explain(path, error, PortDiagnosis::ProbeDevice(path));
    EXPECT_NE(text.find(path + ": busy"), std::string::npos) << text;
    // The device side is closed before the master, because closing the master first would hang up
    // the terminal under it.
    first.close();
    ::close(master);
}

TEST(PortDiagnosisSystemTest, ComponentRecordsDeviceAndError) {
    TComThread port;
    // Replaces the mapping from port number to path, so the component tries the missing device
    // whatever port number it is set to.
    port.DevicePath = [](unsigned) { return std::string("/dev/ttyQuarnMissing7"); };
    port.ComInit();
    // ComInit reports the failure through recorded state and not by an exception here. The checks
    // that follow need that failure, hence the assertion that stops the test.
    ASSERT_FALSE(port.PortOk());
    EXPECT_EQ(port.PortError(), "Comport Unavailable.");
    EXPECT_EQ(port.PortDevice(), "/dev/ttyQuarnMissing7");
    // The system error is kept beside the message and the path; these are the pieces the
    // explanation needs after the attempt is over.
    EXPECT_EQ(port.PortSystemError(), ENOENT);
    // This overload takes the component itself, so no path or error is passed by hand. The search
    // from position 0 requires the text to begin with exactly this wording.
    EXPECT_EQ(PortDiagnosis::StatusText(port).rfind("Comport Unavailable. /dev/ttyQuarnMissing7: "
                                                    "no such device",
                                                    0),
              0u);
}

TEST(PortDiagnosisSystemTest, RegularFileIsNotASerialDevice) {
    // A writable array, because mkstemp replaces the six X characters in place with the name of
    // the file it creates.
    char name[] = "/tmp/quarn-notserial-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    TComThread port;
    // Captures the array by reference, which holds because it is declared before the port and so
    // outlives it.
    port.DevicePath = [&](unsigned) { return std::string(name); };
    port.ComInit();
    EXPECT_FALSE(port.PortOk());
    // A plain file can be opened, so the message differs from the "Comport Unavailable." recorded
    // for a missing device: the attempt fails at a later step, and the explanation must still
    // recognise the cause.
    EXPECT_EQ(port.PortError(), "GetCommState Failed.");
    const std::string text = PortDiagnosis::StatusText(port);
    EXPECT_NE(text.find(std::string(name) + ": not a serial device"), std::string::npos) << text;
    ::unlink(name);
}

} // namespace
} // namespace quarn
