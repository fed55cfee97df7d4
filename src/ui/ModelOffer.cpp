/*
 * Follows up a transfer for which RadioTransfer supplies a model question: asks it, switches the
 * model on Yes, then repeats a read or extends the status text after a write. The switch and the
 * repeat are callbacks, skipped when unset.
 */
#include "ModelOffer.h"

#include "RadioTransfer.h"
#include "TransferPorts.h"

#include <QMessageBox>

namespace quarn {

ModelOffer::ModelOffer(QWidget *window, StatusLine &status)
    : QObject(window), window_(window), status_(status) {}

void ModelOffer::AfterTransfer(const TransferOutcome &outcome) {
    const std::string question = RadioTransfer::ModelSwitchQuestion(outcome);
    if (question.empty())
        return;
    // A read is only repeated; a write goes to the radio only when the user asks again.
    const bool read = !outcome.Upload;
    if (!AskUser(question, read))
        return;
    // Needs the outcome to hold a model whenever the question is not empty.
    const RadioModelId model = *outcome.RadioModel;
    // The switch must come before ReadAgain, so that the repeated read starts with the new model.
    if (SwitchModel)
        SwitchModel(model);
    if (read) {
        if (ReadAgain)
            ReadAgain();
        return;
    }
    status_.SetText(status_.Text() + " " + RadioTransfer::ModelSwitchedText(model));
}

bool ModelOffer::AskUser(const std::string &question, bool yesByDefault) {
    if (Ask)
        return Ask(question, yesByDefault);
    QMessageBox box(QMessageBox::Question, tr("Radio model"), QString::fromStdString(question),
                    QMessageBox::Yes | QMessageBox::No, window_);
    box.setObjectName("ModelOfferBox");
    box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace quarn
