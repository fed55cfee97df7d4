/*
 * Asks one question and maps the clicked button to a placement, or to nothing for Cancel. A
 * scripted host, when given, answers before any box is built, so that path needs no user.
 */
#include "CsvPlacementQuestion.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace quarn {

std::optional<CsvPlacement> AskCsvPlacementQuestion(QWidget *parent, ChannelCsvHost *scripted) {
    if (scripted)
        return scripted->AskCsvPlacement();
    // A free function has no tr() of its own; this one looks texts up under a fixed context name,
    // which translations have to use too.
    auto tr = [](const char *text) {
        return QCoreApplication::translate("CsvPlacementQuestion", text);
    };
    QMessageBox box(QMessageBox::Question, tr("Import channels (CSV)"),
                    tr("Where do the file's channels go?"), QMessageBox::NoButton, parent);
    box.setObjectName("CsvPlacementQuestion");
    box.setInformativeText(
        tr("At their locations: each channel goes to the slot its Location column names.\n"
           "Into free channels: the channels fill the first empty slots from the current "
           "channel on, in the file's order; nothing is overwritten."));
    // Both placement buttons have the accept role, so the role cannot tell them apart; the code
    // below compares the clicked button's pointer instead.
    QPushButton *atLocations = box.addButton(tr("At their &locations"), QMessageBox::AcceptRole);
    atLocations->setObjectName("AtLocationsButton");
    QPushButton *intoFree = box.addButton(tr("Into &free channels"), QMessageBox::AcceptRole);
    intoFree->setObjectName("IntoFreeChannelsButton");
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(atLocations);
    box.exec();
    if (box.clickedButton() == atLocations)
        return CsvPlacement::AtLocations;
    if (box.clickedButton() == intoFree)
        return CsvPlacement::IntoFreeChannels;
    // Reached through Cancel, which Escape and closing the box also trigger.
    return std::nullopt;
}

} // namespace quarn
