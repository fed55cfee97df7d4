#pragma once

#include "ComThread.h"
#include "CommandExchange.h"
#include "HeadlessEventLoop.h"
#include "HeadlessViews.h"
#include "RadioImage.h"
#include "RadioTransfer.h"

#include "SerialPortWriter.h"
#include "SerialTrace.h"
#include "TerminalProgressBar.h"
#include "TransferProgress.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace quarn {

// The window's transfer side without the window: the same port component, line settings,
// command exchange, reply timeout and transfer procedures, driven by a headless event loop on
// the calling thread. The progress window is a bar on the given stream. Owned by one
// quarnctl command.
class RadioSession {
public:
    RadioSession(RadioImage &image, std::FILE *progressStream,
                 std::chrono::milliseconds replyTimeout = std::chrono::milliseconds(2000));
    ~RadioSession();
    RadioSession(const RadioSession &) = delete;
    RadioSession &operator=(const RadioSession &) = delete;

    // Records every line sent and every packet received in the trace, which the caller keeps
    // and which must outlive the session; the device Open is given is named in its header.
    void SetTrace(SerialTrace *trace);

    // Opens the device as the window opens a COM port; an empty text on success, else the
    // status-bar text with the device, the cause and the remedy.
    std::string Open(const std::string &device);

    // Both return an empty text on success, else the message the window's status bar shows.
    // An error object (a write failure, a refused command) comes out as its message.
    std::string Download();
    std::string Upload(bool all);

    // What a transfer that succeeded had to say: the values the radio holds that the program
    // does not know, the settings an upload left out; empty when nothing.
    const std::string &Note() const { return note_; }
    // Both transfers ask the radio for its model before any section. With take set, the image
    // takes the radio's model; otherwise a radio of another model than the image's stops the
    // transfer with nothing read or written (Outcome() says so).
    void TakeRadioModel(bool take) { transfer_.TakeRadioModel = take; }
    // How the last transfer ended, with the model the radio named.
    const TransferOutcome &Outcome() const { return transfer_.LastOutcome(); }

    // The transfer procedures, for the upload's backup and check settings.
    RadioTransfer &Transfer() { return transfer_; }

    // Presses Cancel from any thread (a signal watcher): the transfer ends after its step.
    void Cancel();

private:
    std::string Run(const std::function<void()> &procedure);

    RadioImage &image_;
    HeadlessEventLoop loop_;
    TComThread port_;
    SerialPortWriter writer_{port_};
    MemoryTerminalView terminal_;
    MemoryStatusLine status_;
    TerminalProgressBar bar_;
    TransferProgress progress_{bar_};
    CommandExchange exchange_{writer_, loop_, loop_, terminal_, status_, progress_};
    RadioTransfer transfer_{image_, exchange_, progress_, status_};
    std::string note_;
    SerialTrace *trace_ = nullptr;
};

} // namespace quarn
