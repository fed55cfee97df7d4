#include "GuiTestSupport.h"

#include "QuarnApplication.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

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
