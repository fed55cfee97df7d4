#include "GuiTestSupport.h"
#include "RadioSimProcess.h"
#include "SerialTrace.h"
#include "TempDir.h"
#include "TraceCommands.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace quarn;
using namespace quarn::test;

namespace {

using SerialTraceWindowTest = WindowTest;

// A file that cannot be opened gives an empty string and no error here, so a missing trace shows
// up in the searches on its text.
std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(SerialTraceWindowTest, SaveSerialTraceWritesWhatWentOverTheLine) {
    RadioSimProcess sim({"--unpaced"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    TempDir dir;

    // The command sits in the Radio menu, with its mnemonic.
    auto *save = Find<QAction>(*form, "SaveSerialTrace1");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QString::fromUtf8("Save serial &trace\u2026"));
    EXPECT_TRUE(Find<QMenu>(*form, "Radio1")->actions().contains(save));

    Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(4);
    auto *input = Find<QPlainTextEdit>(*form, "PacketXMTEdit");
    auto *view = Find<QPlainTextEdit>(*form, "PacketRCVEdit");
    input->setFocus();
    QTest::keyClicks(input, "ID");
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return view->toPlainText().contains("ID TH-D7"); }));

    // The file dialog's seam: it is offered quarn-trace-YYYYMMDD-HHMMSS.txt in the home folder.
    std::string offered;
    const std::string path = dir.File("trace.txt");
    form->Traces().AskFileName = [&](const std::string &name) {
        offered = name;
        return std::optional<std::string>(path);
    };
    save->trigger();
    // Qt's expressions: std::regex draws false warnings from GCC 12 in sanitizer builds.
    EXPECT_TRUE(QRegularExpression(R"(^.*/quarn-trace-\d{8}-\d{6}\.txt$)")
                    .match(QString::fromStdString(offered))
                    .hasMatch())
        << offered;

    const std::string text = Slurp(path);
    SerialTrace::Contents contents;
    std::string error;
    ASSERT_TRUE(SerialTrace::Parse(text, contents, error)) << error << "\n" << text;
    // The port is named as the trace escapes it (a Windows device's backslashes doubled).
    std::string port;
    for (const char c : sim.PtyPath())
        port += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_NE(text.find("\n# port " + port + " 9600 baud 8N1\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" > ID\\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" < ID TH-D7\\r\n"), std::string::npos) << text;
    EXPECT_TRUE(StatusText(*form).startsWith(
        QString::fromStdString("Serial trace saved to " + path + ": 1 sent, ")))
        << StatusText(*form).toStdString();

    // No file chosen, and a file that cannot be written: the status bar says why not.
    form->Traces().AskFileName = [](const std::string &) { return std::nullopt; };
    save->trigger();
    EXPECT_EQ(StatusText(*form), "Serial trace not saved: no file was chosen.");
    const std::string blocked = dir.File("no/trace.txt");
    form->Traces().AskFileName = [&](const std::string &) {
        return std::optional<std::string>(blocked);
    };
    save->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith(
        QString::fromStdString("Serial trace not saved to " + blocked + ": ")))
        << StatusText(*form).toStdString();
    EXPECT_EQ(Slurp(path), text) << "the saved trace stays as it was";
}

} // namespace
