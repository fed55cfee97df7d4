#include "RadioSession.h"

#include "PortDiagnosis.h"

namespace quarn {

RadioSession::RadioSession(RadioImage &image, std::FILE *progressStream,
                           std::chrono::milliseconds replyTimeout)
    : image_(image), loop_(replyTimeout), bar_(progressStream) {
    loop_.OnTick = [this] { exchange_.Timer1Timer(); };
    ConnectHeadless(port_, exchange_, loop_);
    // Without an editor there is no tab to turn: the image keeps no shown channel, so a save
    // writes exactly what was read.
    transfer_.SwitchToFirstTab = [] {};
}

RadioSession::~RadioSession() {
    port_.ComClose();
}

std::string RadioSession::Open(const std::string &device) {
    port_.DevicePath = [device](unsigned) { return device; };
    port_.SetPort(1);
    ConfigureRadioLine(port_);
    port_.ComInit();
    if (port_.PortOk())
        return "";
    return PortDiagnosis::StatusText(port_);
}

std::string RadioSession::Run(const std::function<void()> &procedure) {
    try {
        procedure();
    } catch (const std::exception &error) {
        return error.what();
    }
    return status_.Text();
}

std::string RadioSession::Download() {
    return Run([this] { transfer_.DownloadFromRadio(); });
}

std::string RadioSession::Upload(bool all) {
    return Run([this, all] { transfer_.UploadToRadio(all); });
}

void RadioSession::Cancel() {
    loop_.Post([this] { progress_.BitBtn1Click(); });
}

} // namespace quarn
