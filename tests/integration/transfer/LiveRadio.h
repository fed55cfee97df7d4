#pragma once

#include "ComThread.h"
#include "CommandExchange.h"
#include "HeadlessEventLoop.h"
#include "HeadlessViews.h"
#include "RadioImage.h"
#include "RadioSimProcess.h"
#include "RadioTransfer.h"
#include "SerialPortWriter.h"
#include "TransferProgress.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

// The program's transfer side wired as the main window wires it, with a headless event loop
// on the test's thread, the real port component on the virtual radio's pseudo-terminal at
// 9600 baud. Owned by one test.
class LiveRadio {
public:
    // portTimeout is the component's Timeout: 100 as the main window has it gives 11 ms of
    // silence before a packet ends; whole-image transfers use less to keep the suite fast.
    explicit LiveRadio(std::vector<std::string> simArgs,
                       std::chrono::milliseconds replyTimeout = std::chrono::milliseconds(2000),
                       std::uint32_t portTimeout = 100);
    ~LiveRadio();

    // Slot contents as the virtual radio dumped them on stopping.
    std::vector<ChannelTable::Slot> DumpedSlots();

    RadioSimProcess Sim;
    HeadlessEventLoop Loop;
    TComThread Port; // closed before the loop goes
    SerialPortWriter Writer{Port};
    MemoryTerminalView Terminal;
    MemoryStatusLine Status;
    HiddenProgressView ProgressWindow;
    TransferProgress Progress{ProgressWindow};
    CommandExchange Exchange{Writer, Loop, Loop, Terminal, Status, Progress};
    RadioImage Image;
    RadioTransfer Transfer{Image, Exchange, Progress, Status};
};

} // namespace quarn::test
