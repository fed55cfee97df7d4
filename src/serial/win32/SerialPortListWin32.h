#pragma once

#include "SerialPortList.h"

#include <map>
#include <string>
#include <vector>

namespace quarn {

// The pieces of the Windows port list that do not need the system, so that tests can feed
// them what the registry and SetupAPI would say.

// One value of HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM: the name is the driver's
// device object (\Device\Serial0, \Device\VCP0), the data the port's name (COM3).
struct DeviceMapValue {
    std::string Name;
    std::string Data;
};

// What SetupAPI says about one port of the Ports class.
struct PortDetails {
    std::string FriendlyName; // "USB Serial Port (COM3)"
    std::string Maker;        // "FTDI"; "(Standard port types)" for the built-in driver
    std::string HardwareId;   // "USB\VID_0403&PID_6001&REV_0600", "FTDIBUS\COMPORT&VID_0403..."
    std::string Service;      // the driver: "Serial", "FTDIBUS", "usbser"
};

// The ports of the device map: COMn in number order, then any other names (a virtual port
// driver's CNCA0) in name order, each once. Path is `\\.\` and the name; Driver is the device
// object's name without `\Device\` until SetupAPI names the driver.
std::vector<SerialPortEntry> ComPortsFromDeviceMap(const std::vector<DeviceMapValue> &values);

// Adds SetupAPI's texts to the entries, by port name (upper case): the friendly name as the
// product, the maker (unless it is a "(Standard ...)" placeholder), the USB vendor and product
// from the hardware id, and the driver's service name.
void AddPortDetails(std::vector<SerialPortEntry> &entries,
                    const std::map<std::string, PortDetails> &byPortName);

// "USB\VID_0403&PID_6001&REV_0600" gives "0403:6001"; empty when the id has no VID_ and PID_.
std::string UsbIdFromHardwareId(const std::string &hardwareId);

} // namespace quarn
