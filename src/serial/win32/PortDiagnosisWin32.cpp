#include "PortDiagnosis.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace quarn {

DeviceFacts PortDiagnosis::ProbeDevice(const std::string &path) {
    // Windows tells only whether the port is there: its DOS device name (COM3 of \\.\COM3)
    // has a target.
    DeviceFacts facts;
    std::string name = path;
    if (name.rfind("\\\\.\\", 0) == 0)
        name.erase(0, 4);
    char target[512];
    facts.Exists = !name.empty() && ::QueryDosDeviceA(name.c_str(), target, sizeof target) != 0;
    facts.CharacterDevice = facts.Exists;
    facts.Terminal = facts.Exists;
    return facts;
}

} // namespace quarn
