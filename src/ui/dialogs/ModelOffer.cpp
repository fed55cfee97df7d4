/*
 * Asks about a mismatch between the window's model and that of a radio or a file. AfterTransfer
 * takes the finished transfer's outcome, asks through AskUser and, on Yes, calls the owner's
 * SwitchModel and then either ReadAgain or a status update. AskForFile only returns the answer and
 * leaves the switching to its caller. The hooks are optional: an unset one is skipped, or replaced
 * by a message box in the case of Ask.
 */
#include "ModelOffer.h"

#include "FileModels.h"
#include "RadioTransfer.h"
#include "TransferPorts.h"

#include <QMessageBox>
#include <QPushButton>

namespace quarn {

ModelOffer::ModelOffer(QWidget *window, StatusLine &status)
    : QObject(window), window_(window), status_(status) {}

void ModelOffer::AfterTransfer(const TransferOutcome &outcome) {
    // An empty question means that this outcome calls for no offer.
    const std::string question = RadioTransfer::ModelSwitchQuestion(outcome);
    if (question.empty())
        return;
    // A read is only repeated; a write goes to the radio only when the user asks again.
    const bool read = !outcome.Upload;
    if (!AskUser(question, read))
        return;
    // A non-empty question has to imply that RadioModel holds a value, since it is dereferenced
    // here.
    const RadioModelId model = *outcome.RadioModel;
    // The switch comes before ReadAgain, so the repeated read starts with the window already on
    // the radio's model.
    if (SwitchModel)
        SwitchModel(model);
    if (read) {
        if (ReadAgain)
            ReadAgain();
        return;
    }
    // After a write nothing is sent again. The note is appended, so the transfer's own message
    // stays readable in front of it.
    status_.SetText(status_.Text() + " " + RadioTransfer::ModelSwitchedText(model));
}

bool ModelOffer::AskUser(const std::string &question, bool yesByDefault) {
    if (Ask)
        return Ask(question, yesByDefault);
    QMessageBox box(QMessageBox::Question, tr("Radio model"), QString::fromStdString(question),
                    QMessageBox::Yes | QMessageBox::No, window_);
    box.setObjectName("ModelOfferBox");
    // Yes is the default for a read and No for a write, so a quick Enter does not switch the model
    // after a stopped write.
    box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool ModelOffer::AskForFile(const std::string &question, RadioModelId file, RadioModelId window) {
    const std::unique_ptr<QMessageBox> box = FileModelBox(question, file, window);
    box->exec();
    // The switch button is the box's default, so this comparison is true only for switching.
    // Changing the default button in FileModelBox would change the meaning of the answer.
    return box->clickedButton() == box->defaultButton();
}

// Builds the box without running it; the caller owns it and can look at its texts and buttons
// before or without exec().
std::unique_ptr<QMessageBox> ModelOffer::FileModelBox(const std::string &question,
                                                      RadioModelId file,
                                                      RadioModelId window) const {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, tr("Radio model"),
                                             QString::fromStdString(question),
                                             QMessageBox::NoButton, window_);
    box->setObjectName("FileModelBox");
    QPushButton *switchButton = box->addButton(
        QString::fromStdString(FileModels::SwitchAnswer(file)), QMessageBox::AcceptRole);
    switchButton->setObjectName("SwitchModelButton");
    QPushButton *keep = box->addButton(QString::fromStdString(FileModels::KeepAnswer(window)),
                                       QMessageBox::RejectRole);
    keep->setObjectName("KeepModelButton");
    box->setDefaultButton(switchButton);
    // Escape and closing the box count as keeping the window's model, so the switch needs a
    // deliberate choice.
    box->setEscapeButton(keep);
    return box;
}

} // namespace quarn
