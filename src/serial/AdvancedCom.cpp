/*
 * Adds modem-line watching and DTR/RTS control to the port component and its reader thread. The
 * reader takes a first snapshot of the lines, then alternates a block read with a status check,
 * passing packets and line changes to the owner through Synchronize. On the owner's side a control
 * mode is stored first and reaches the device through SetupState, at once on an open port or else
 * while InitPort opens it.
 */
#include "AdvancedCom.h"

#include <utility>

namespace quarn {

// ---------------------------------------------------------------------------------------------
// TAdvComport

TAdvComport::TAdvComport(Link link, std::uint32_t packetSize, PacketHandler handler,
                         StatusHandler statusHandler)
    : TComport(std::move(link), packetSize, std::move(handler)),
      statusHandler_(std::move(statusHandler)) {}

void TAdvComport::Execute() {
    SetRunning();
    try {
        ModemStatus status;
        if (link_.device->modemStatus(status) == 0) {
            ctsOn_ = status.cts;
            dsrOn_ = status.dsr;
            ringOn_ = status.ring;
            rlsdOn_ = status.rlsd;
            // The flags start false, so a port that opens with all four lines off causes no first
            // event; one raised line is enough to report the whole set.
            if ((ctsOn_ || dsrOn_ || ringOn_ || rlsdOn_) && !Terminated()) {
                Synchronize([this] { DeliverStatus(); });
            }
        }
        while (!Terminated()) {
            ReadLoop();
        }
    } catch (const std::exception &error) {
        ReportFailure(error.what());
    }
    // Reached after a failure too, since the catch above ends the exception; ComClose may be
    // waiting for this change.
    ClearRunning();
}

void TAdvComport::ReadLoop() {
    while (!Terminated()) {
        const std::size_t count = ReadBlock();
        if (count > 0) {
            MakePacket(count);
            if (!Terminated()) {
                Synchronize([this] { DeliverPacket(); });
            }
        }
        if (!statusHandler_) {
            continue;
        }
        ModemStatus status;
        if (link_.device->modemStatus(status) != 0) {
            continue;
        }
        if (TakeStatus(status) && !Terminated()) {
            Synchronize([this] { DeliverStatus(); });
        }
    }
}

// Returns at the first difference and leaves later lines with their old values, so the next pass
// still sees them as changed. If CTS and DSR rise together, this call stores CTS and returns true;
// the next finds CTS equal, stores DSR and returns true again.
bool TAdvComport::TakeStatus(const ModemStatus &status) {
    // One line per pass: lines that change together are reported in successive events.
    const std::pair<bool *, bool> lines[] = {{&ctsOn_, status.cts},
                                             {&dsrOn_, status.dsr},
                                             {&ringOn_, status.ring},
                                             {&rlsdOn_, status.rlsd}};
    for (const auto &[stored, now] : lines) {
        const bool before = *stored;
        *stored = now;
        if (before != now) {
            return true;
        }
    }
    return false;
}

// Checks Terminated again because ComClose may have begun since the hand-off. The cast holds
// because TAdvancedCom::SetupThread builds this reader with its own object as the link's owner.
void TAdvComport::DeliverStatus() {
    if (statusHandler_ && !Terminated()) {
        statusHandler_(static_cast<TAdvancedCom *>(link_.owner), ctsOn_, dsrOn_, ringOn_, rlsdOn_);
    }
}

// ---------------------------------------------------------------------------------------------
// TAdvancedCom

TAdvancedCom::TAdvancedCom() = default;

TAdvancedCom::~TAdvancedCom() {
    // Stop the reader while this object is still whole.
    ComClose();
}

void TAdvancedCom::SetDtrControl(TDtrControl mode) {
    dtrControl_ = mode;
    SetupState();
}

void TAdvancedCom::SetRtsControl(TRtsControl mode) {
    rtsControl_ = mode;
    SetupState();
}

void TAdvancedCom::SetDtr(bool on) {
    if (!reader_) {
        throw SerialError("Initialize port before setting DTR");
    }
    if (dtrControl_ == TDtrControl::dtrHandshake) {
        throw SerialError("Can't set DTR when DtrControl is dtrHandshake");
    }
    device_->setDtr(on);
}

void TAdvancedCom::SetRts(bool on) {
    if (!reader_) {
        throw SerialError("Initialize port before setting RTS");
    }
    if (rtsControl_ == TRtsControl::rtsHandshake) {
        throw SerialError("Can't set RTS when RtsControl is rtsHandshake");
    }
    device_->setRts(on);
}

void TAdvancedCom::SetupThread() {
    if (!HandleValid()) {
        return;
    }
    // The reader gets its own copies of the handlers, so assigning OnPacketReceived or
    // OnStatusChanged later takes effect at the next ComInit.
    reader_ = std::make_unique<TAdvComport>(ReaderLink(), PacketSize(), OnPacketReceived,
                                            OnStatusChanged);
    reader_->Resume();
}

void TAdvancedCom::SetupState() {
    if (!HandleValid()) {
        return;
    }
    // Starting from the device's current settings lets fields other than the frame and the two
    // control modes go back unchanged.
    LineSettings settings;
    if (device_->getSettings(settings) != 0) {
        throw SerialError("GetCommState Failed.");
    }
    ApplyFrame(settings);
    settings.dtrControl = dtrControl_;
    settings.rtsControl = rtsControl_;
    if (device_->setSettings(settings) != 0) {
        throw SerialError("SetCommState Failed.");
    }
}

} // namespace quarn
