#include "QuarnApplication.h"

#include "AccessibleControls.h"
#include "ErrorDisplay.h"
#include "KeyboardRules.h"

#include <QFileInfo>
#include <QFileOpenEvent>
#include <QIcon>
#include <QMessageBox>
#include <QMetaMethod>

#include <exception>
#include <utility>

// The icons are compiled into this library; a static library must register them itself.
static void LoadIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace quarn {

QuarnApplication::QuarnApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName("Quarn");
    setOrganizationName("Bovanti");
    // Ties the windows to the installed desktop entry (its name and icon in the task bar).
    setDesktopFileName("io.github.quarn.Quarn");
    LoadIcons();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quarn-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    // Before any control exists: Qt keeps the first interface a control is given.
    InstallAccessibleControls();
    InstallKeyboardRules(this);
}

bool QuarnApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("Unknown error");
    }
    return false;
}

bool QuarnApplication::event(QEvent *event) {
    if (event->type() != QEvent::FileOpen)
        return QApplication::event(event);
    // A document outside the file system (a web address) has no local file: nothing to open.
    const QString file = static_cast<QFileOpenEvent *>(event)->file();
    if (!file.isEmpty()) {
        const QString path = QFileInfo(file).absoluteFilePath();
        if (isSignalConnected(QMetaMethod::fromSignal(&QuarnApplication::FileOpenRequested)))
            emit FileOpenRequested(path);
        else
            earlyFiles_ << path;
    }
    return true;
}

QStringList QuarnApplication::TakeEarlyFiles() {
    return std::exchange(earlyFiles_, {});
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
