#include "MainForm.h"
#include "QuarnApplication.h"
#include "SingleInstance.h"

#include <exception>

// Starts Quarn: one copy per user, the main window with its dialogs, then the event loop.
int main(int argc, char **argv) {
    quarn::QuarnApplication app(argc, argv);

    quarn::SingleInstance instance(quarn::SingleInstance::DefaultName());
    if (instance.AskRunningCopyToRaise())
        return 0;

    try {
        quarn::TMainForm form;
        instance.Listen();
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
