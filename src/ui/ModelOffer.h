#pragma once

#include "RadioModel.h"
#include "TransferSummary.h"

#include <QObject>

#include <functional>
#include <string>

class QWidget;

namespace quarn {

class StatusLine;

// After a transfer that stopped because the radio is the other model: asks whether the window
// switches to the radio's model, as the Model menu does, and after Read radio reads again.
// Owned by the main window, which supplies the switch and the read.
class ModelOffer : public QObject {
    Q_OBJECT
public:
    ModelOffer(QWidget *window, StatusLine &status);

    // The Model menu's command for the radio's model.
    std::function<void(RadioModelId model)> SwitchModel;
    // Read radio's transfer, without its question about unsaved edits (nothing was read).
    std::function<void()> ReadAgain;
    // Answers the question instead of a message box (tests): the question and whether Yes is
    // its default; true for Yes.
    std::function<bool(const std::string &question, bool yesByDefault)> Ask;

    // Offers the switch when the transfer stopped for the other model; nothing otherwise.
    void AfterTransfer(const TransferOutcome &outcome);

private:
    bool AskUser(const std::string &question, bool yesByDefault);

    QWidget *window_;
    StatusLine &status_;
};

} // namespace quarn
