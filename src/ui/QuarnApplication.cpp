/*
 * Sets the application's name and organization, and turns exceptions that reach notify into an
 * error shown to the user. ShowError formats the message once, then hands it to ErrorDisplay if
 * one is set, or else to a modal message box.
 */
#include "QuarnApplication.h"

#include "ErrorDisplay.h"

#include <QMessageBox>

#include <exception>

namespace quarn {

QuarnApplication::QuarnApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName("Quarn");
    setOrganizationName("Bovanti");
}

bool QuarnApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("Unknown error");
    }
    // Only a caught exception leads here; the event then counts as not handled.
    return false;
}

void QuarnApplication::ShowError(const std::string &message) {
    const QString caption = applicationName();
    const QString text = QString::fromStdString(ErrorDisplayText(message));
    if (ErrorDisplay) {
        ErrorDisplay(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, activeWindow());
    box.exec();
}

} // namespace quarn
