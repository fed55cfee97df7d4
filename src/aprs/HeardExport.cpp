/*
 * Turns the list of heard stations into GPX, KML or CSV text and carries out the commands that log
 * received lines and save exports. The commands get a path from the host, refuse one that would
 * hit the current file, then hand it to the monitor's log or write the finished text, and report
 * the outcome through the host's status line. An export is also refused when it would land on the
 * active log. The text builders work only from their arguments, while the commands share the
 * monitor, the host and the optional callbacks.
 */
#include "HeardExport.h"

#include "AprsMonitor.h"
#include "AtomicFile.h"
#include "CsvTable.h"
#include "Files.h"
#include "InputFile.h"
#include "TextBytes.h"

#include <cmath>
#include <cstdio>

namespace quarn::aprs {

namespace {

// Six decimals of a degree are about 0.1 m of latitude. The GPX writer also uses this for
// elevations in metres.
std::string Degrees(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// The one test for what goes on a map. HeardGpx, HeardKml and ExportedCount all use it, so the
// number reported matches the number of points written; a change made in only one of them would
// break that.
bool Mapped(const HeardStation &station) {
    return station.position && !station.killed;
}

// Builds a summary such as "object from N0CALL, 3 packets". The sender is named only for an object
// sent under a call other than its own name. The result is not yet escaped for XML, so callers
// pass it through XmlEscaped.
std::string Description(const HeardStation &station) {
    std::string text = PacketTypeName(station.type);
    if (station.isObject && station.sender != station.name)
        text += " from " + ShownText(station.sender);
    if (station.killed)
        text += ", killed";
    text += ", " + std::to_string(station.packets) + (station.packets == 1 ? " packet" : " packets");
    if (station.symbolCode != 0)
        text += ", symbol " + ShownText(station.SymbolText());
    return text;
}

} // namespace

const char *FormatName(ExportFormat format) {
    switch (format) {
    case ExportFormat::Gpx:
        return "GPX";
    case ExportFormat::Kml:
        return "KML";
    // Leaves the switch instead of returning, so every path through the function ends in a return
    // and a value outside the enum also gives "CSV".
    case ExportFormat::Csv:
        break;
    }
    return "CSV";
}

const char *FormatExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Gpx:
        return "gpx";
    case ExportFormat::Kml:
        return "kml";
    case ExportFormat::Csv:
        break;
    }
    return "csv";
}

// XML predefines &apos; along with the other four entities, so the output needs no declaration for
// it.
std::string XmlEscaped(std::string_view text) {
    return MarkupEscaped(text, "&apos;");
}

std::string HeardGpx(const std::vector<HeardStation> &stations) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<gpx version=\"1.1\" creator=\"Quarn\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (const HeardStation &station : stations) {
        if (!Mapped(station))
            continue;
        // GPX takes latitude and longitude as named attributes of the way point. The child
        // elements that follow must keep this order (ele, time, name, cmt, desc), because the GPX
        // 1.1 schema defines them as a sequence.
        out += "  <wpt lat=\"" + Degrees(station.position->latitude) + "\" lon=\"" +
               Degrees(station.position->longitude) + "\">\n";
        // GPX elevations are in metres: 1000 feet is written as 304.800000. Without an altitude
        // the element is left out, since a zero would read as sea level.
        if (station.altitudeFeet)
            out += "    <ele>" + Degrees(*station.altitudeFeet * 0.3048) + "</ele>\n";
        out += "    <time>" + UtcTimeText(station.lastHeard) + "</time>\n";
        out += "    <name>" + XmlEscaped(ShownText(station.name)) + "</name>\n";
        if (const std::string &text = station.CommentOrStatus(); !text.empty())
            out += "    <cmt>" + XmlEscaped(ShownText(text)) + "</cmt>\n";
        out += "    <desc>" + XmlEscaped(Description(station)) + "</desc>\n";
        out += "  </wpt>\n";
    }
    return out + "</gpx>\n";
}

std::string HeardKml(const std::vector<HeardStation> &stations) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                      "<Document>\n"
                      "  <name>Heard stations</name>\n";
    for (const HeardStation &station : stations) {
        if (!Mapped(station))
            continue;
        // With a comment or status the summary moves into brackets behind it, as in "On the air
        // (position, 1 packet)". The joined text is escaped once, below; escaping the parts as
        // well would turn & into &amp;amp;.
        std::string description = Description(station);
        if (const std::string &text = station.CommentOrStatus(); !text.empty())
            description = ShownText(text) + " (" + description + ")";
        out += "  <Placemark>\n";
        out += "    <name>" + XmlEscaped(ShownText(station.name)) + "</name>\n";
        out += "    <description>" + XmlEscaped(description) + "</description>\n";
        out += "    <TimeStamp><when>" + UtcTimeText(station.lastHeard) + "</when></TimeStamp>\n";
        // KML wants longitude before latitude, the reverse of the usual spoken order; swapping
        // them would move every place mark.
        out += "    <Point><coordinates>" + Degrees(station.position->longitude) + "," +
               Degrees(station.position->latitude) + "</coordinates></Point>\n";
        out += "  </Placemark>\n";
    }
    return out + "</Document>\n</kml>\n";
}

std::string HeardCsv(const std::vector<HeardStation> &stations,
                     const std::optional<LatLon> &own, DistanceUnit unit) {
    std::vector<std::vector<std::string>> rows;
    // Ten headings, and each row below must fill the same ten cells in the same order. The unit
    // named here is the one passed to RangeOf.
    rows.push_back({"Call", "Last heard (UTC)", "Packets", "Type", "Latitude", "Longitude",
                    std::string("Distance (") + DistanceUnitName(unit) + ")", "Bearing", "Symbol",
                    "Comment or status"});
    for (const HeardStation &station : stations) {
        std::vector<std::string> row{ShownText(station.name), UtcTimeText(station.lastHeard),
                                     std::to_string(station.packets), station.TypeText()};
        if (station.position) {
            row.push_back(Degrees(station.position->latitude));
            row.push_back(Degrees(station.position->longitude));
        } else {
            // Two empty cells stand in for the missing coordinates, so the later columns stay
            // under their headings. The range cells below are padded in the same way.
            row.insert(row.end(), 2, "");
        }
        if (const std::optional<Range> range = HeardStations::RangeOf(station, own, unit)) {
            char distance[40];
            std::snprintf(distance, sizeof distance, "%.1f", range->distance);
            row.push_back(distance);
            // Rounding can turn 359.7 into 360, which the remainder brings back to 0.
            row.push_back(std::to_string(std::lround(range->bearing) % 360));
        } else {
            row.insert(row.end(), 2, "");
        }
        row.push_back(ShownText(station.SymbolText()));
        row.push_back(ShownText(station.CommentOrStatus()));
        rows.push_back(std::move(row));
    }
    return CsvTable::Write(rows);
}

// CSV writes a row for every station, killed or without a position, so its count is the list's
// size. Of five stations with two lacking a position, CSV reports 5 and GPX at most 3.
std::size_t ExportedCount(const std::vector<HeardStation> &stations, ExportFormat format) {
    if (format == ExportFormat::Csv)
        return stations.size();
    std::size_t count = 0;
    for (const HeardStation &station : stations)
        count += Mapped(station) ? 1 : 0;
    return count;
}

// Only references are kept, so the monitor and the host must outlive this object. The callbacks
// start out empty, and each use tests for that first.
HeardCommands::HeardCommands(AprsMonitor &monitor, HeardCommandHost &host)
    : monitor_(monitor), host_(host) {}

void HeardCommands::ChooseLogFile() {
    // Cleared before asking, so that a cancelled dialog leaves no message from an earlier command.
    host_.SetStatusText("");
    if (const std::optional<std::string> path = host_.AskLogFileName())
        StartLog(*path);
}

bool HeardCommands::StartLog(const std::string &path) {
    // The escaped form is for messages only; the path itself goes to the file calls unchanged.
    const std::string shown = EscapeControlCharacters(path);
    const std::string current = CurrentFile ? CurrentFile() : std::string();
    // Tested before Log.Start receives the path, so a refusal leaves the file untouched and any
    // log already running as it was.
    if (ReplacesCurrentFile(path, current)) {
        host_.SetStatusText("Not logged: " + shown +
                            " is the current file, which the log would change; it was left "
                            "unchanged.");
        return false;
    }
    std::string why;
    if (!monitor_.Log.Start(path, why)) {
        host_.SetStatusText("Could not log to " + shown + ": " + why + ".");
        return false;
    }
    host_.SetStatusText("Logging received lines to " + shown + ".");
    return true;
}

void HeardCommands::StopLogging() {
    if (!monitor_.Log.Active()) {
        host_.SetStatusText("No log is being written.");
        return;
    }
    // Read before Stop, so the message does not depend on what Path gives once the log has ended.
    const std::string shown = EscapeControlCharacters(monitor_.Log.Path());
    monitor_.Log.Stop();
    host_.SetStatusText("Stopped logging to " + shown + ".");
}

void HeardCommands::Export(ExportFormat format) {
    host_.SetStatusText("");
    if (const std::optional<std::string> path = host_.AskExportFileName(format))
        ExportTo(format, *path);
}

bool HeardCommands::ExportTo(ExportFormat format, const std::string &path) {
    const std::string shown = EscapeControlCharacters(path);
    // The helper returns the whole message to show, and an empty string means the export may go
    // on.
    if (const std::string refusal = ExportOverCurrentFile(path, CurrentFile ? CurrentFile() : "");
        !refusal.empty()) {
        host_.SetStatusText(refusal);
        return false;
    }
    // Active is tested first, so the path is compared only while a log is running.
    if (monitor_.Log.Active() && platform::IsSameFile(path, monitor_.Log.Path())) {
        host_.SetStatusText("Export failed: " + shown +
                            " is the log being written; it was left unchanged.");
        return false;
    }
    const std::vector<HeardStation> &stations = monitor_.Heard.Stations();
    std::string text;
    switch (format) {
    case ExportFormat::Gpx:
        text = HeardGpx(stations);
        break;
    case ExportFormat::Kml:
        text = HeardKml(stations);
        break;
    case ExportFormat::Csv:
        // Without a callback there is no own position to measure from, and the unit falls back to
        // kilometres.
        text = HeardCsv(stations, OwnPosition ? OwnPosition() : std::nullopt,
                        Unit ? Unit() : DistanceUnit::Kilometres);
        break;
    }
    std::string why;
    // The text is complete before the file is written, so building it cannot leave a half-written
    // export.
    if (!WriteWholeFile(path, text, why)) {
        host_.SetStatusText("Export failed: " + why + "; " + shown + " was left unchanged.");
        return false;
    }
    const std::size_t count = ExportedCount(stations, format);
    host_.SetStatusText("Exported " + std::to_string(count) +
                        (count == 1 ? " station" : " stations") + " as " + FormatName(format) +
                        " to " + shown + ".");
    return true;
}

} // namespace quarn::aprs
