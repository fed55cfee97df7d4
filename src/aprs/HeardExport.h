#pragma once

#include "HeardStations.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::aprs {

enum class ExportFormat { Gpx, Kml, Csv };

// "GPX", "KML", "CSV"; the file name extension without its dot ("gpx", ...).
const char *FormatName(ExportFormat format);
const char *FormatExtension(ExportFormat format);

// Text for XML character data and attribute values: & < > " ' as entities. The text must
// already be UTF-8 without control characters (ShownText makes it so).
std::string XmlEscaped(std::string_view text);

// The stations that have a position as GPX 1.1 way points (name, the comment or status as
// cmt, type and packets as desc, last heard as time). Killed objects are left out.
std::string HeardGpx(const std::vector<HeardStation> &stations);
// The same as KML 2.2 place marks.
std::string HeardKml(const std::vector<HeardStation> &stations);
// Every station as a CSV row under a heading: call, last heard (UTC), packets, type, latitude,
// longitude, distance and bearing from the own position (empty where unknown), symbol,
// comment or status.
std::string HeardCsv(const std::vector<HeardStation> &stations,
                     const std::optional<LatLon> &own, DistanceUnit unit);

// How many stations an export writes: for GPX and KML those with a position.
std::size_t ExportedCount(const std::vector<HeardStation> &stations, ExportFormat format);

// What the heard-station commands ask the user and tell: file names and the status line.
class HeardCommandHost {
public:
    virtual ~HeardCommandHost() = default;
    // The file the log is appended to; nothing when the user cancels.
    virtual std::optional<std::string> AskLogFileName() = 0;
    // Where an export goes; nothing when the user cancels.
    virtual std::optional<std::string> AskExportFileName(ExportFormat format) = 0;
    virtual void SetStatusText(const std::string &text) = 0;
};

class AprsMonitor;

// The commands of the heard stations: start and stop the log of received lines, and the
// exports. Each leaves its outcome as a message in the status line.
class HeardCommands {
public:
    HeardCommands(AprsMonitor &monitor, HeardCommandHost &host);

    // The own position and unit the CSV's distances are taken from (the APRS page's My
    // Position and Unit).
    std::function<std::optional<LatLon>()> OwnPosition;
    std::function<DistanceUnit()> Unit;
    // The current save file, which neither a log nor an export may write.
    std::function<std::string()> CurrentFile;

    void ChooseLogFile();
    bool StartLog(const std::string &path);
    void StopLogging();
    void Export(ExportFormat format);
    bool ExportTo(ExportFormat format, const std::string &path);

private:
    AprsMonitor &monitor_;
    HeardCommandHost &host_;
};

} // namespace quarn::aprs
