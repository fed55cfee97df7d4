/*
 * Joins three signals to the window's slots, then drains the files gathered earlier. Connecting
 * comes first, so a request that arrives while an early file is opening already has a receiver.
 */
#include "HandOver.h"

#include "MainForm.h"
#include "QuarnApplication.h"
#include "SingleInstance.h"

namespace quarn {

void ConnectHandOver(QuarnApplication &app, SingleInstance &instance, TMainForm &form) {
    QObject::connect(&instance, &SingleInstance::RaiseRequested, &form, &TMainForm::BringToFront);
    QObject::connect(&instance, &SingleInstance::OpenRequested, &form, &TMainForm::OpenHandedFile);
    QObject::connect(&app, &QuarnApplication::FileOpenRequested, &form, &TMainForm::OpenHandedFile);
    for (const QString &path : app.TakeEarlyFiles())
        form.OpenHandedFile(path);
}

} // namespace quarn
