/*
 * Reads the radio's port as lines and renders each, decoded or not, as text or as JSON.
 * PacketMonitor gathers the bytes its port delivers into lines, queues them in ready_, and lets
 * Run pass them to the caller between waits on the event loop. Open comes before Run; Run closes
 * the port as it ends, and a read error or Stop ends it early. MonitorText and MonitorJson do not
 * depend on the monitor and share PathWords, Symbol and Number.
 */
#include "PacketMonitor.h"

#include "PortDiagnosis.h"
#include "SerialPortWriter.h"
#include "TextBytes.h"

#include <cmath>
#include <cstdio>

namespace quarn {

namespace {

std::string Number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The hops as the line names them: '*' after the last one a digipeater repeated.
std::vector<std::string> PathWords(const aprs::Packet &p) {
    std::vector<std::string> words;
    // The size stands for "none repeated", as no index reaches it. With the first two of three
    // hops used, only the second gets the '*'.
    std::size_t lastUsed = p.path.size();
    for (std::size_t i = 0; i < p.path.size(); ++i)
        if (p.path[i].used)
            lastUsed = i;
    for (std::size_t i = 0; i < p.path.size(); ++i)
        words.push_back(p.path[i].call + (i == lastUsed ? "*" : ""));
    return words;
}

std::string Symbol(const aprs::Packet &p) {
    // A missing table becomes a blank, which keeps the code in second place.
    return p.symbolCode ? std::string{p.symbolTable ? p.symbolTable : ' ', p.symbolCode} : "";
}

} // namespace

std::string JsonString(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : bytes) {
        // A plain char may be negative, which would break the range tests and the index into hex
        // below.
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
            out += "\\u00";
            out += hex[code >> 4];
            out += hex[code & 15];
        } else {
            // Bytes are converted singly, since in Latin-1 each is a character of its own.
            out += Utf8FromBytes(std::string_view(&c, 1));
        }
    }
    return out + "\"";
}

std::string MonitorText(std::string_view line, const std::optional<aprs::Packet> &packet) {
    if (!packet)
        return ShownBytes(line) + "\n";
    const aprs::Packet &p = *packet;
    std::string header = p.source + ">" + p.destination;
    for (const auto &word : PathWords(p))
        header += "," + word;
    std::string text = ShownBytes(header) + ": " + aprs::PacketTypeName(p.type);
    if (!p.objectName.empty() || p.type == aprs::PacketType::Object ||
        p.type == aprs::PacketType::Item)
        text += " \"" + ShownBytes(p.objectName) + "\"" + (p.killed ? " killed" : "");
    if (p.message) {
        const aprs::Message &m = *p.message;
        text += std::string(m.IsBulletin() ? " bulletin " : " to ") + ShownBytes(m.addressee);
        // At most one of the three is printed: ack goes before rej, and both before a plain id.
        if (m.ack)
            text += " ack " + ShownBytes(m.id);
        else if (m.rej)
            text += " rej " + ShownBytes(m.id);
        else if (!m.id.empty())
            text += " id " + ShownBytes(m.id);
    }
    if (p.latitude && p.longitude)
        text += ", " + Number(*p.latitude, 5) + " " + Number(*p.longitude, 5);
    if (p.symbolCode)
        text += ", symbol " + ShownBytes(Symbol(p));
    if (p.course)
        text += ", course " + std::to_string(*p.course);
    if (p.speedKnots)
        text += ", " + Number(*p.speedKnots, 0) + " kn";
    if (p.altitudeFeet)
        text += ", " + Number(*p.altitudeFeet, 0) + " ft";
    if (p.micE && !p.micEStatus.empty())
        text += ", " + p.micEStatus;
    if (!p.comment.empty())
        text += ": " + ShownBytes(p.comment);
    return text + "\n";
}

std::string MonitorJson(std::string_view line, const std::optional<aprs::Packet> &packet) {
    if (!packet)
        return "{\"from\":null,\"to\":null,\"path\":[],\"type\":null,\"lat\":null,\"lon\":null,"
               "\"symbol\":null,\"comment\":null,\"raw\":" +
               JsonString(line) + "}\n";
    const aprs::Packet &p = *packet;
    std::string json = "{\"from\":" + JsonString(p.source) + ",\"to\":" + JsonString(p.destination) +
                       ",\"path\":[";
    const auto words = PathWords(p);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Appended piece by piece: "literal" + string draws false -Wrestrict warnings from
        // GCC 12 at -O3.
        if (i)
            json += ',';
        json += JsonString(words[i]);
    }
    json += "],\"type\":" + JsonString(aprs::PacketTypeName(p.type));
    auto number = [](const std::optional<double> &value, int decimals) {
        // JSON has no notation for infinity or NaN, so these become null like a missing value.
        return value && std::isfinite(*value) ? Number(*value, decimals) : std::string("null");
    };
    json += ",\"lat\":" + number(p.latitude, 6) + ",\"lon\":" + number(p.longitude, 6);
    json += ",\"symbol\":" + (p.symbolCode ? JsonString(Symbol(p)) : std::string("null"));
    json += ",\"comment\":" + JsonString(p.comment);
    if (p.type == aprs::PacketType::Object || p.type == aprs::PacketType::Item)
        json += ",\"name\":" + JsonString(p.objectName) +
                ",\"killed\":" + (p.killed ? "true" : "false");
    if (p.course)
        json += ",\"course\":" + std::to_string(*p.course);
    if (p.speedKnots)
        json += ",\"speed\":" + number(p.speedKnots, 1);
    if (p.altitudeFeet)
        json += ",\"altitude\":" + number(p.altitudeFeet, 0);
    if (p.message) {
        const aprs::Message &m = *p.message;
        json += ",\"addressee\":" + JsonString(m.addressee) + ",\"id\":" +
                (m.id.empty() ? std::string("null") : JsonString(m.id)) +
                ",\"ack\":" + (m.ack ? "true" : "false") + ",\"rej\":" + (m.rej ? "true" : "false");
    }
    // The key is present for Mic-E packets even when the status is empty, whereas MonitorText
    // leaves an empty status out.
    if (p.micE)
        json += ",\"mic_e\":" + JsonString(p.micEStatus);
    json += ",\"raw\":" + JsonString(line) + "}\n";
    return json;
}

PacketMonitor::PacketMonitor() {
    // This callback and OnReadError only store what arrives; Run acts on it. One buffer may
    // complete several lines or none.
    port_.OnPacketReceived = [this](TComThread *, const std::string &buffer) {
        lines_.Add(buffer, [this](const std::string &line) { ready_.push_back(line); });
    };
    port_.OnReadError = [this](const std::string &message) { readError_ = message; };
    // Calls the port hands off go through the loop, which Run drives; ready_ and readError_ carry
    // no lock of their own.
    port_.HandOff = [this](const std::function<void()> &call) { loop_.Synchronize(call); };
    port_.ProcessEvents = [this] { loop_.WaitForNextEvent(); };
}

PacketMonitor::~PacketMonitor() {
    // lines_, ready_ and readError_ are declared after port_ and so destroyed before it; closing
    // here comes while the callbacks can still use them.
    port_.ComClose();
}

std::string PacketMonitor::Open(const std::string &device) {
    // The device named on the command line is the one meant, whatever QUARN_COM1 says.
    port_.DevicePath = [device](unsigned) { return device; };
    port_.DevicePathChoice = DeviceChoice::Explicit;
    port_.SetPort(1);
    ConfigureRadioLine(port_);
    // Each line is handed over at its CR rather than a quiet gap later.
    port_.SetPacketEnd('\r');
    port_.ComInit();
    return port_.PortOk() ? "" : PortDiagnosis::StatusText(port_);
}

std::string PacketMonitor::Run(std::optional<Clock::time_point> until,
                               const std::function<void(const std::string &line)> &onLine) {
    while (!stop_ && readError_.empty()) {
        // Tested before waiting, so a limit already past ends the run without another wait.
        if (until && Clock::now() >= *until)
            break;
        // Without a limit the loop still wakes now and then; Stop posts a task that wakes it.
        const auto limit = until ? *until : Clock::now() + std::chrono::seconds(1);
        loop_.WaitForNextEventUntil(limit);
        for (const auto &line : ready_)
            onLine(line);
        ready_.clear();
    }
    // What stopped the reader before the monitor ended; closing the port is no failure.
    const std::string error = readError_;
    port_.ComClose();
    // Runs the calls still queued in the loop, so that their lines reach ready_ for a last round,
    // ahead of the unfinished rest.
    loop_.ProcessPendingEvents();
    for (const auto &line : ready_)
        onLine(line);
    ready_.clear();
    // What came after the last line end is printed when the monitor stops.
    if (const std::string rest = lines_.Pending(); !rest.empty()) {
        lines_.Clear();
        onLine(rest);
    }
    return error;
}

void PacketMonitor::Stop() {
    // The flag is set before the post, so the loop finds it when it wakes. Run does not reset it:
    // a Stop that comes before Run still ends it.
    stop_ = true;
    loop_.Post([] {});
}

} // namespace quarn
