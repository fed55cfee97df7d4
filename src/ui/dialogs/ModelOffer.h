#pragma once

#include "RadioModel.h"
#include "TransferSummary.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QMessageBox;
class QWidget;

namespace quarn {

class StatusLine;

// After a transfer that stopped because the radio is the other model: asks whether the window
// switches to the radio's model, as the Model menu does, and after Read radio reads again.
// Before a load of a file whose model is known to be the other one: asks whether the window
// switches to the file's model or keeps its own (the file commands ask, FileModels words it).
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

    // The load's question about the file's model: true switches to the file's model, false
    // (also when the box is closed) keeps the window's.
    bool AskForFile(const std::string &question, RadioModelId file, RadioModelId window);
    // The box AskForFile shows: "Switch to TH-D7A" (the default) and "Keep TH-D7E" (also
    // Escape).
    std::unique_ptr<QMessageBox> FileModelBox(const std::string &question, RadioModelId file,
                                              RadioModelId window) const;

private:
    bool AskUser(const std::string &question, bool yesByDefault);

    QWidget *window_;
    StatusLine &status_;
};

} // namespace quarn
