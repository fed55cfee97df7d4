#include "GuiTestSupport.h"

#include "PortDialog.h"
#include "QuarnApplication.h"
#include "RadioSimProcess.h"
#include "SingleInstance.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QLocale>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using namespace quarn;
using namespace quarn::test;

namespace {

// An object whose event handler fails, as a menu command with an error would.
class FailingHandler : public QObject {
public:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Send Error: 5");
        return QObject::event(e);
    }
};

} // namespace

TEST(ShellTest, ErrorsFromEventHandlersAreShownAndTheProgramGoesOn) {
    ShownErrors.clear();
    FailingHandler handler;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&handler, &event);
    EXPECT_EQ(ShownErrors, QStringList{"Quarn: Send Error: 5."});
    QCoreApplication::sendEvent(&handler, &event);
    EXPECT_EQ(ShownErrors.size(), 2);
    ShownErrors.clear();
}

TEST(ShellTest, ASecondCopyAsksTheFirstToComeForward) {
    const QString name = SingleInstance::DefaultName() + "-test-" +
                         QString::number(QCoreApplication::applicationPid());
    SingleInstance first(name);
    EXPECT_FALSE(first.AskRunningCopyToRaise(200)) << "nobody runs yet";
    ASSERT_TRUE(first.Listen());
    int raised = 0;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&] { ++raised; });

    SingleInstance second(name);
    EXPECT_TRUE(second.AskRunningCopyToRaise());
    EXPECT_TRUE(WaitFor([&] { return raised == 1; }));
}

TEST(ShellTest, CommaSeparatorChangesMasksAndToneTexts) {
    QSettings("Bovanti", "Quarn").clear();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    QLocale::setDefault(QLocale::c());

    auto *rx = Find<QLineEdit>(*form, "RxFreqEdit");
    EXPECT_EQ(rx->inputMask().toStdString(), "999,00000");
    EXPECT_EQ(rx->displayText(), "   ,     ");
    EXPECT_EQ(Find<QLineEdit>(*form, "OffsetFreqEdit")->inputMask().toStdString(), "9,##");
    EXPECT_EQ(Find<QComboBox>(*form, "CTSSComboBox")->itemText(0), "67,0 Hz");
    EXPECT_EQ(Find<QComboBox>(*form, "ToneComboBox")->itemText(11), "100,0 Hz");
    EXPECT_EQ(Find<QComboBox>(*form, "RxStepComboBox")->itemText(1), "6.25 kHz")
        << "the step list is not rewritten";

    // Typing a frequency with the comma builds the exact record.
    rx->setFocus();
    rx->selectAll();
    QTest::keyClicks(rx, "43800625");
    Find<QWidget>(*form, "ChannelStringGrid")->setFocus();
    form->Image().Channels.CollectFromEditor();
    EXPECT_EQ(form->Image().Channels.At(0).RxRecord.substr(0, 11), "00438006250");
    EXPECT_EQ(form->Image().Channels.GridText(0), "438,00625-");
}

TEST(ShellTest, PortDialogStoresTheChosenDeviceAndOpensIt) {
    QSettings("Bovanti", "Quarn").clear();
    RadioSimProcess sim({"--unpaced"});
    ScriptedDialogs dialogs;
    ::unsetenv("QUARN_COM2");
    auto form = StartForm(NoDevice(), dialogs);
    auto *item = Find<QAction>(*form, "ChooseDevice1");
    ASSERT_NE(item, nullptr);
    const QList<QAction *> items = Find<QMenu>(*form, "ComPort1")->actions();
    const auto at = items.indexOf(item);
    ASSERT_GE(at, 2);
    EXPECT_TRUE(items[at - 1]->isSeparator());
    EXPECT_EQ(items[at - 2]->objectName(), "Com41");

    TPortDialog *dialog = form->PortDialog();
    dialog->Scan = [&] {
        SerialPortEntry entry;
        entry.Path = sim.PtyPath();
        entry.Driver = "pty";
        return std::vector<SerialPortEntry>{entry};
    };
    QTimer::singleShot(0, dialog, [&] {
        auto *list = dialog->findChild<QTreeWidget *>("PortListView");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(1), "serial port, driver pty");
        dialog->findChild<QComboBox *>("ComNumberComboBox")->setCurrentIndex(1);
        list->setCurrentItem(list->topLevelItem(0));
        EXPECT_EQ(dialog->findChild<QLineEdit *>("DevicePathEdit")->text(),
                  QString::fromStdString(sim.PtyPath()));
        EXPECT_TRUE(dialog->findChild<QLabel *>("MappingLabel")
                        ->text()
                        .contains("Com 1: /nonexistent/quarn-test-tty (QUARN_COM1 overrides"));
        dialog->accept();
    });
    form->ChooseDevice1Click();
    EXPECT_EQ(QSettings("Bovanti", "Quarn").value("Settings/ComDevice2").toString().toStdString(),
              sim.PtyPath());
    EXPECT_TRUE(form->ComPort().PortOk());
    EXPECT_TRUE(Find<QAction>(*form, "Com21")->isChecked());
    EXPECT_EQ(StatusText(*form), "");
}
