#include "QuarnApplication.h"

#include "AccessibleControls.h"
#include "ErrorDisplay.h"
#include "KeyboardRules.h"

#include <QFileInfo>
#include <QFileOpenEvent>
#include <QIcon>
#include <QIconEngine>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <array>
#include <exception>
#include <map>
#include <utility>

// The icons are compiled into this library; a static library must register them itself.
static void LoadIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace quarn {

namespace {

// The program's icon from its PNG sizes, each decoded only when it is first asked for. The
// window system is offered the sizes it shows in title bars and task bars (16 to 64 px, which
// are also 32 px at twice the scale); 128 and 256 px are decoded only where so large an icon
// is drawn.
class ProgramIconEngine : public QIconEngine {
public:
    static constexpr std::array kSizes = {16, 24, 32, 48, 64, 128, 256};
    static constexpr int kOffered = 64;

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        const int side = FileSize(std::max(size.width(), size.height()));
        return QSize(side, side).boundedTo(size);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
        if (size.isEmpty())
            return QPixmap();
        const int file = FileSize(std::max(size.width(), size.height()));
        QPixmap &decoded = decoded_[file];
        if (decoded.isNull())
            decoded.load(QStringLiteral(":/icons/quarn-%1.png").arg(file));
        QPixmap shown = decoded;
        if (shown.width() > size.width() || shown.height() > size.height())
            shown = shown.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal)
            if (const QStyle *style = QApplication::style()) {
                QStyleOption option;
                option.palette = QApplication::palette();
                shown = style->generatedIconPixmap(mode, shown, &option);
            }
        return shown;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        const QSize logical = shown.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - logical.width()) / 2,
                                                          (rect.height() - logical.height()) / 2),
                                  logical),
                            shown);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : kSizes)
            if (side <= kOffered)
                sizes << QSize(side, side);
        return sizes;
    }

    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }

private:
    // The smallest file at least this large, else the largest.
    static int FileSize(int side) {
        for (int file : kSizes)
            if (file >= side)
                return file;
        return kSizes.back();
    }

    std::map<int, QPixmap> decoded_;
};

} // namespace

QuarnApplication::QuarnApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName("Quarn");
    setOrganizationName("Bovanti");
    // Ties the windows to the installed desktop entry (its name and icon in the task bar).
    setDesktopFileName("io.github.quarn.Quarn");
    LoadIcons();
    setWindowIcon(QIcon(new ProgramIconEngine));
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
