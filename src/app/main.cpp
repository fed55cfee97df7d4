#include "MainForm.h"
#include "QuarnApplication.h"
#include "SingleInstance.h"

#include <exception>

// Starts Quarn: one copy per user, the main window with its dialogs, then the event loop.
int main(int argc, char **argv) {
    quarn::QuarnApplication app(argc, argv);

    // Claimed before any window is built, so two copies started together never both run.
    quarn::SingleInstance instance(quarn::SingleInstance::DefaultName());
    if (instance.ClaimOrRaise() == quarn::SingleInstance::Claim::OtherRunning)
        return 0;

    try {
        quarn::TMainForm form;
        QObject::connect(&instance, &quarn::SingleInstance::RaiseRequested, &form,
                         &quarn::TMainForm::BringToFront);
        form.show();
        return app.exec();
    } catch (const std::exception &e) {
        // An error in start-up or in the event loop itself ends the program after showing it.
        app.ShowError(e.what());
    }
    return 1;
}
