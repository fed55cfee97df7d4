#include "QtTransferPorts.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

namespace quarn {

namespace {

// Counts the events the application delivers to this thread's objects while it exists.
class DeliveryCount : public QObject {
public:
    DeliveryCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveryCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    DeliveryCount(const DeliveryCount &) = delete;
    DeliveryCount &operator=(const DeliveryCount &) = delete;
    bool Any() const { return count_ != 0; }

protected:
    bool eventFilter(QObject *, QEvent *) override {
        ++count_;
        return false;
    }

private:
    unsigned count_ = 0;
};

} // namespace

void QtEventPump::WaitForNextEvent() {
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    // Windows' dispatcher hands the events posted from other threads over first, and then
    // sleeps until the next window message as though nothing had been handled; the message
    // that announced them was taken by the pass before. A packet's hand-off or the reply
    // timer's tick would then lie handled until something else (a repaint, a timer, the
    // mouse) woke the thread. So when anything has been delivered by the time the dispatcher
    // is about to sleep, it is woken at once and the pass ends. Other systems' dispatchers keep
    // their wake-up signal until they sleep, so there this only ends a pass that would have
    // ended at once anyway.
    DeliveryCount delivered;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &delivered,
                     [&delivered, dispatcher] {
                         if (delivered.Any())
                             dispatcher->wakeUp();
                     });
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QtReplyTimer::QtReplyTimer(std::function<void()> onTimeout) {
    timer_.setObjectName("Timer1");
    timer_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early or late; the reply timeout is exact.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [fn = std::move(onTimeout)] { fn(); });
}

PlainTextTerminalView::PlainTextTerminalView() {
    redraw_.setSingleShot(true);
    redraw_.setInterval(kRedrawMs);
    QObject::connect(&redraw_, &QTimer::timeout, this, &PlainTextTerminalView::Redraw);
}

void PlainTextTerminalView::Attach(QPlainTextEdit *edit) {
    if (edit_)
        edit_->removeEventFilter(this);
    edit_ = edit;
    rebuild_ = true;
    appended_.clear();
    if (edit_)
        edit_->installEventFilter(this);
    Schedule();
}

void PlainTextTerminalView::DeleteFirstLine() {
    text_.DeleteFirstLine();
    rebuild_ = true;
    appended_.clear();
    Schedule();
}

void PlainTextTerminalView::Append(const std::string &text) {
    Add(text, false);
}

void PlainTextTerminalView::AppendSent(const std::string &text) {
    Add(text, true);
}

void PlainTextTerminalView::Add(const std::string &text, bool sent) {
    text_.Append(text, sent);
    if (!rebuild_)
        appended_.push_back({text, sent});
    Schedule();
}

void PlainTextTerminalView::Schedule() {
    // A hidden box is drawn when it is shown.
    if (edit_ && edit_->isVisible() && !redraw_.isActive())
        redraw_.start();
}

bool PlainTextTerminalView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edit_ && event->type() == QEvent::Show)
        Redraw();
    return QObject::eventFilter(watched, event);
}

void PlainTextTerminalView::Insert(QTextCursor &cursor, const TerminalText::Run &run) const {
    // Each piece carries its own format, else a reply would take the colour of the line sent
    // before it.
    QTextCharFormat format;
    if (run.Sent)
        format.setForeground(edit_->palette().color(QPalette::Link));
    // A CR LF pair and a lone CR both end a line in the document, as in the kept text.
    cursor.insertText(
        QString::fromLatin1(run.Text.data(), static_cast<qsizetype>(run.Text.size())), format);
}

void PlainTextTerminalView::Redraw() {
    redraw_.stop();
    if (!edit_ || (!rebuild_ && appended_.empty()))
        return;
    QTextCursor cursor(edit_->document());
    cursor.beginEditBlock();
    if (rebuild_) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        bool first = true;
        for (const TerminalText::Line &line : text_.Lines()) {
            if (!first)
                cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            first = false;
            for (const TerminalText::Run &run : line)
                Insert(cursor, run);
        }
    } else {
        cursor.movePosition(QTextCursor::End);
        for (const TerminalText::Run &run : appended_)
            Insert(cursor, run);
    }
    cursor.endEditBlock();
    rebuild_ = false;
    appended_.clear();
    cursor.movePosition(QTextCursor::End);
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
}

QString StatusBarLine::Decode(const std::string &text) {
    // Messages may carry file names, which are UTF-8 on this system; radio texts are bytes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (utf8.hasError())
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return decoded;
}

void StatusBarLine::SetText(const std::string &text) {
    const QString message = Decode(text);
    // A message said again is news again (the bar reports only a change of its text).
    if (text.empty() || bar_->currentMessage() == message)
        bar_->clearMessage();
    if (!text.empty())
        bar_->showMessage(message);
}

std::string StatusBarLine::Text() const {
    return bar_->currentMessage().toStdString();
}

} // namespace quarn
