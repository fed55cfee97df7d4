#include "QtTransferPorts.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

namespace quarn {

void QtEventPump::WaitForNextEvent() {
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

int PlainTextTerminalView::LineCount() const {
    // Counted like the lines of a rich text box: a final empty line is not one.
    const QTextDocument *doc = edit_->document();
    int blocks = doc->blockCount();
    if (doc->lastBlock().length() <= 1)
        --blocks;
    return blocks;
}

void PlainTextTerminalView::DeleteFirstLine() {
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    if (!cursor.hasSelection())
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void PlainTextTerminalView::Append(const std::string &text) {
    Insert(text, false);
}

void PlainTextTerminalView::AppendSent(const std::string &text) {
    Insert(text, true);
}

void PlainTextTerminalView::Insert(const std::string &text, bool sent) {
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    // Each piece carries its own format, else a reply would take the colour of the line sent
    // before it.
    QTextCharFormat format;
    if (sent)
        format.setForeground(edit_->palette().color(QPalette::Link));
    // A CR LF pair and a lone CR both end a line in the document.
    cursor.insertText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                      format);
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
    if (text.empty())
        bar_->clearMessage();
    else
        bar_->showMessage(Decode(text));
}

std::string StatusBarLine::Text() const {
    return bar_->currentMessage().toStdString();
}

} // namespace quarn
