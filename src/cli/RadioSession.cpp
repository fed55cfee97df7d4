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

void RadioSession::SetTrace(SerialTrace *trace) {
    trace_ = trace;
    exchange_.Trace = trace;
}

std::string RadioSession::Open(const std::string &device) {
    // The device named on the command line is the one meant, whatever QUARN_COM1 says.
    port_.DevicePath = [device](unsigned) { return device; };
    port_.DevicePathChoice = DeviceChoice::Explicit;
    port_.SetPort(1);
    ConfigureRadioLine(port_);
    if (trace_)
        trace_->SetPort(device, LineSettingsText(port_));
    port_.ComInit();
    if (port_.PortOk())
        return "";
    const std::string why = PortDiagnosis::StatusText(port_);
    if (trace_)
        trace_->Note("port not opened: " + why);
    return why;
}

std::string RadioSession::Run(const std::function<void()> &procedure) {
    note_.clear();
    try {
        procedure();
    } catch (const std::exception &error) {
        return error.what();
    }
    // A transfer that ran to its end may still have something to say (values left to the
    // radio, settings it could not send): a note, not a failure.
    if (transfer_.LastOutcome().Ending == TransferOutcome::End::Finished) {
        note_ = status_.Text();
        return "";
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
