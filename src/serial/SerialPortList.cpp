/*
 * Builds the one-line text of a port from whichever fields are filled, so Product "UART" with
 * Driver "cdc_acm" gives "UART, driver cdc_acm".
 */
#include "SerialPortList.h"

namespace quarn {

std::string SerialPortEntry::Description() const {
    std::string text;
    if (!Maker.empty() || !Product.empty()) {
        text = Maker;
        if (!Product.empty())
            text += (text.empty() ? "" : " ") + Product;
    } else {
        text = "serial port";
    }
    if (!UsbId.empty())
        text += " [" + UsbId + "]";
    if (!Driver.empty())
        text += ", driver " + Driver;
    if (!Target.empty())
        text += ", is " + Target;
    return text;
}

} // namespace quarn
