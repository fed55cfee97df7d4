/*
 * Compares the terminal's own text store with Qt's text document, and checks when a view draws
 * that store into its box. The first test feeds the same random appends and deletions to a
 * TerminalText and to BoxReference and compares them after each step. The second fills a
 * PlainTextTerminalView while its box is hidden, then shows the box and goes on writing.
 */
#include "GuiTestSupport.h"
#include "QtTransferPorts.h"
#include "TerminalText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace quarn;
using namespace quarn::test;

namespace {

// A text box's own handling of the same steps: text put in at the end, and the first line
// taken away as a selection from the start to the next line.
struct BoxReference {
    QTextDocument doc;
    void Append(const std::string &text) {
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }
    // In the last block there is no next one to move to, so nothing is selected and the block's
    // own text is taken instead: "ab\ncd" becomes "cd", then an empty text.
    void DeleteFirstLine() {
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    int LineCount() const {
        int blocks = doc.blockCount();
        // A block's length counts its separator, so 1 means empty. The empty block after a final
        // line end is no line: "ID\r\n" has two blocks and counts 1, "ID" has one and counts 1, an
        // empty text counts 0.
        if (doc.lastBlock().length() <= 1)
            --blocks;
        return blocks;
    }
};

TEST(TerminalViewTest, KeptTextCountsAndTrimsLinesAsTheTextBoxDoes) {
    // Chosen so that line ends also fall between two appends, such as a "\r" that ends one piece
    // and a "\n" that begins the next.
    const char *pieces[] = {"ID\r\n", "ID TH-D7\r", "\n", "\r", "BUF 0,", "00145", "\r\n\r\n",
                            "x",      "\n",         "",   "AI 0\r\n"};
    // The fixed seed gives the same steps on each run, so a reported run and step can be reached
    // again.
    std::mt19937 random(7);
    for (int run = 0; run < 40; ++run) {
        TerminalText text;
        BoxReference box;
        for (int step = 0; step < 60; ++step) {
            if (random() % 4 == 0) {
                text.DeleteFirstLine();
                box.DeleteFirstLine();
            } else {
                const std::string piece = pieces[random() % std::size(pieces)];
                // The second argument is random because it must change neither the text nor the
                // count.
                text.Append(piece, random() % 2 == 0);
                box.Append(piece);
            }
            ASSERT_EQ(text.LineCount(), box.LineCount()) << "run " << run << " step " << step;
            ASSERT_EQ(QString::fromLatin1(text.PlainText()), box.doc.toPlainText())
                << "run " << run << " step " << step;
        }
    }
}

TEST(TerminalViewTest, AHiddenBoxIsDrawnWhenShownAndAShownOneSoonAfter) {
    QPlainTextEdit edit;
    PlainTextTerminalView view;
    view.Attach(&edit);
    for (int i = 0; i < 40; ++i) {
        view.AppendSent("MR 0,0," + std::to_string(i) + "\r\n");
        view.Append("MR 0,0," + std::to_string(i) + ",00145000000\r\n");
    }
    // The loop above added 80 lines; this takes off the oldest 50.
    while (view.LineCount() > 30)
        view.DeleteFirstLine();
    EXPECT_TRUE(edit.toPlainText().isEmpty()) << "nothing drawn while hidden";

    edit.show();
    EXPECT_EQ(edit.toPlainText(), QString::fromLatin1(view.Text().PlainText()));
    // The 30 lines kept and the empty block after the last line end.
    EXPECT_EQ(edit.document()->blockCount(), 31);
    // characterCount() includes the final separator, so the last place a caret can stand is one
    // less.
    EXPECT_EQ(edit.textCursor().position(), edit.document()->characterCount() - 1)
        << "the caret at the end, where the next line comes";

    view.DeleteFirstLine();
    view.Append("AI 0\r\n");
    EXPECT_TRUE(WaitFor([&] { return edit.toPlainText().endsWith("AI 0\n"); }));
    EXPECT_EQ(edit.toPlainText(), QString::fromLatin1(view.Text().PlainText()));
    // Sent and received lines keep their colours when the box is drawn anew.
    const QTextBlock first = edit.document()->firstBlock();
    // 51 of the 80 lines are gone by now, so the first block is the received line of 25 and the
    // next the sent line of 26, one of each kind.
    const QTextBlock second = first.next();
    EXPECT_NE(first.begin().fragment().charFormat().foreground().color(),
              second.begin().fragment().charFormat().foreground().color());
}

} // namespace
