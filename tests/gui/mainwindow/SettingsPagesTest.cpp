/*
 * Drives the main window's settings pages as a user would and checks that controls and the radio
 * image stay in step both ways. A test starts a form, reaches controls by object name, and
 * compares them with the blocks held by form->Image(): a click or typed key must arrive in a block
 * and set its change mark, and a value stored in a block must appear in its control. The later
 * tests cover page building on first showing, the hints under text fields, and the contrast of the
 * explanations. Every test but the palette one clears the stored settings before it starts the
 * form, and tests that change the default locale or palette put it back.
 */
#include "GuiTestSupport.h"

#include "ReadableColour.h"

#include "RadioSimProcess.h"
#include "SettingsBinder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace quarn;
using namespace quarn::test;

namespace {

QStringList Tabs(QTabWidget *pages) {
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    return tabs;
}

// Turns a control's object name into the index that Number, Text, Store and Edit take. The index
// belongs to the block it was asked from, so it must not be used with another block.
int Field(const SettingsBlock &block, const char *control) {
    return block.FieldIndex(control);
}

} // namespace

TEST(SettingsPagesTest, StartUpShowsTheDefaultsWithoutMarks) {
    // Has to come before StartForm, so that nothing saved under this name by an earlier test or
    // run is there when the window starts.
    QSettings("Bovanti", "Quarn").clear();
    // Declared before the form, so it is destroyed after it.
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    EXPECT_EQ(Tabs(Find<QTabWidget>(*form, "PageControl2")),
              (QStringList{"Functions", "Display", "Save", "DTMF", "TNC", "AUX"}));
    EXPECT_EQ(Tabs(Find<QTabWidget>(*form, "PageControl3")),
              (QStringList{"My Call", "GPS", "My Position", "Position Comment", "Icon",
                           "Status Text", "TX Interval", "Packet Path", "Beacon Method",
                           "UNPROTOCOL", "Position Limit", "Unit"}));
    EXPECT_TRUE(Find<QCheckBox>(*form, "DualCheckBox")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(*form, "PowerOnMessageEdit")->text(), "Hello!!");
    EXPECT_EQ(Find<QSpinBox>(*form, "ContrastSpinEdit")->value(), 8);
    EXPECT_EQ(Find<QComboBox>(*form, "BatterySaverComboBox")->currentText(), "1.0sec");
    EXPECT_EQ(Find<QLineEdit>(*form, "MyCallEdit")->text(), "NOCALL");
    // A radio group's buttons carry the group's name plus their position, so IconRadioGroup0 is
    // the first choice of IconRadioGroup.
    EXPECT_TRUE(Find<QRadioButton>(*form, "IconRadioGroup0")->isChecked());
    EXPECT_EQ(Find<QComboBox>(*form, "SCToneComboBox")->currentText(), "88.5 Hz");
    EXPECT_EQ(Find<QComboBox>(*form, "PauseComboBox")->currentText(), "500 ms");
    // Filling the controls with the defaults must not pass for an edit: neither a change mark nor
    // the unsaved flag may be set by starting up.
    EXPECT_FALSE(form->Image().AprsSettings.ChangeMark(AprsSettingsBlock::kIconRow));
    EXPECT_FALSE(form->Image().UnsavedChanges);
}

TEST(SettingsPagesTest, UserChangesReachTheModelAndModelChangesTheControls) {
    QSettings("Bovanti", "Quarn").clear();
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    RadioImage &image = form->Image();
    Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1);

    auto *alert = Find<QCheckBox>(*form, "BAlertCheckBox");
    alert->click();
    RadioSettingsBlock &radio = image.RadioSettings;
    const int bAlert = Field(radio, "BAlertCheckBox");
    EXPECT_EQ(radio.Number(bAlert), 1);
    // Marks are kept by row while values are kept by field, so RowOf translates the index first.
    EXPECT_TRUE(radio.ChangeMark(radio.RowOf(bAlert)));
    EXPECT_TRUE(image.UnsavedChanges);

    auto *saver = Find<QComboBox>(*form, "BatterySaverComboBox");
    // Qt sends activated for a user's choice and not for setCurrentIndex, so emitting it stands in
    // for picking the entry. The emission itself does not move the box's current index; the 2
    // travels as the signal's argument.
    saver->activated(2);
    EXPECT_EQ(radio.Number(Field(radio, "BatterySaverComboBox")), 2);

    // A store by the program shows at once, without counting as the user's choice again.
    radio.Store(Field(radio, "LampCheckBox"), 1);
    EXPECT_TRUE(Find<QCheckBox>(*form, "LampCheckBox")->isChecked());
    // The stored number is the position of the button: 0 must check BeepRadioGroup0.
    radio.Store(Field(radio, "BeepRadioGroup"), 0);
    EXPECT_TRUE(Find<QRadioButton>(*form, "BeepRadioGroup0")->isChecked());
    AprsSettingsBlock &aprs = image.AprsSettings;
    aprs.Store(Field(aprs, "StatusTextEdit"), std::string("On air"));
    EXPECT_EQ(Find<QLineEdit>(*form, "StatusTextEdit")->text(), "On air");

    // Typing into a text field edits the setting.
    auto *call = Find<QLineEdit>(*form, "SSTVCallEdit");
    call->setFocus();
    // Ten characters are typed and the setting keeps the first eight, so "DL1ABCDEFG" ends as
    // "DL1ABCDE".
    QTest::keyClicks(call, "DL1ABCDEFG");
    SstvSettingsBlock &sstv = image.SstvSettings;
    EXPECT_EQ(sstv.Text(Field(sstv, "SSTVCallEdit")), "DL1ABCDE");

    // The icon kind enables its lists.
    auto *icons = Find<QComboBox>(*form, "IconComboBox");
    auto *table = Find<QComboBox>(*form, "TableComboBox");
    EXPECT_TRUE(icons->isEnabled());
    EXPECT_FALSE(table->isEnabled());
    Find<QRadioButton>(*form, "IconRadioGroup1")->click();
    EXPECT_FALSE(icons->isEnabled());
    EXPECT_TRUE(table->isEnabled());
    EXPECT_TRUE(aprs.ChangeMark(AprsSettingsBlock::kIconRow));

    // The DTMF options on the same tab belong to the DTMF table.
    Find<QRadioButton>(*form, "TXSpeedRadioGroup1")->click();
    EXPECT_EQ(image.Dtmf.TxSpeed(), 1);
    EXPECT_TRUE(image.Dtmf.OptionMark(DtmfTable::TxSpeedOption));
    // Goes the other way, from the table to the control. The value is a position in the list, not
    // a time: entry 6 reads "2000 ms", where the start-up default showed "500 ms".
    image.Dtmf.StorePause(6);
    EXPECT_EQ(Find<QComboBox>(*form, "PauseComboBox")->currentText(), "2000 ms");
}

TEST(SettingsPagesTest, ModelSwitchShowsTheModelsControls) {
    QSettings("Bovanti", "Quarn").clear();
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    auto *pages = Find<QTabWidget>(*form, "PageControl1");
    // isVisible is true only when every parent is visible too. Without opening both tabs first,
    // the two checks for hidden boxes would pass whatever the model, and the checks after the
    // switch to E would fail.
    pages->setCurrentIndex(1);
    Find<QTabWidget>(*form, "PageControl2")->setCurrentIndex(5);
    auto *tone1750 = Find<QCheckBox>(*form, "Tone1750CheckBox");
    auto *narrow = Find<QCheckBox>(*form, "NarrowTXCheckBox");
    EXPECT_FALSE(tone1750->isVisible());
    EXPECT_FALSE(narrow->isVisible());

    Find<QAction>(*form, "E1")->trigger();
    EXPECT_TRUE(tone1750->isVisible());
    EXPECT_TRUE(narrow->isVisible());
    EXPECT_EQ(pages->tabText(3), "SSTV");
    // The page must be current here as well, or the hidden Sky Command controls would prove
    // nothing. It stays current for the switch back to model A below.
    pages->setCurrentIndex(3);
    for (const char *name : {"Label22", "Label23", "Label24", "CommanderCallEdit",
                             "TransporterCallEdit", "SCToneComboBox"})
        EXPECT_FALSE(Find<QWidget>(*form, name)->isVisible()) << name;
    EXPECT_TRUE(Find<QWidget>(*form, "SSTVCallEdit")->isVisible());

    Find<QAction>(*form, "A1")->trigger();
    EXPECT_EQ(pages->tabText(3), "SSTV/Sky Command");
    for (const char *name : {"Label22", "Label23", "Label24", "CommanderCallEdit",
                             "TransporterCallEdit", "SCToneComboBox"})
        EXPECT_TRUE(Find<QWidget>(*form, name)->isVisible()) << name;
}

TEST(SettingsPagesTest, CommaSeparatorRewritesTheListsWithAPoint) {
    QSettings("Bovanti", "Quarn").clear();
    // The default locale is process-wide. It is set before the form starts and put back straight
    // after, so later tests do not inherit the comma. The settings pages are not built by
    // StartForm, so the form has to hold on to the separator it started with for the checks below
    // to pass.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Find<QComboBox>(*form, "BatterySaverComboBox")->itemText(1), "0,2sec");
    EXPECT_EQ(Find<QComboBox>(*form, "TXIntervalComboBox")->itemText(0), ",5 min");
    EXPECT_EQ(Find<QComboBox>(*form, "SCToneComboBox")->itemText(0), "67,0 Hz");
    // An entry without a decimal point stays as it is.
    EXPECT_EQ(Find<QComboBox>(*form, "APOComboBox")->itemText(1), "30min");
    EXPECT_EQ(Find<QLineEdit>(*form, "LatMinEdit")->inputMask().toStdString(), "00,000");
}

TEST(SettingsPagesTest, ReadRadioFillsEveryPage) {
    QSettings("Bovanti", "Quarn").clear();
    // Declared before the form, so the simulated radio outlives the window that talks to it.
    RadioSimProcess sim({"--unpaced", "--fill", "20"});
    ScriptedDialogs dialogs;
    auto form = StartForm(sim.PtyPath(), dialogs);
    Find<QAction>(*form, "Readradio1")->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Read the radio: ")) << StatusText(*form).toStdString();
    EXPECT_TRUE(SaysBackupKept(*form)) << StatusText(*form).toStdString();
    // The expected values differ from the start-up defaults where that test checks the same
    // control: "Quarn!" against "Hello!!", contrast 11 against 8, and the Dual box cleared instead
    // of checked. A page left at its defaults would therefore fail.
    EXPECT_EQ(Find<QLineEdit>(*form, "PowerOnMessageEdit")->text(), "Quarn!");
    EXPECT_EQ(Find<QSpinBox>(*form, "ContrastSpinEdit")->value(), 11);
    EXPECT_FALSE(Find<QCheckBox>(*form, "DualCheckBox")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(*form, "LatMinEdit")->text(), "28.500");
    EXPECT_TRUE(Find<QRadioButton>(*form, "EWRadioGroup1")->isChecked());
    EXPECT_EQ(Find<QComboBox>(*form, "SymbolComboBox")->currentText(), "k");
    EXPECT_EQ(Find<QSpinBox>(*form, "PositionLimitSpinEdit")->value(), 150);
    EXPECT_EQ(Find<QLineEdit>(*form, "CommanderCallEdit")->text(), "DL2CMD");
    EXPECT_EQ(Find<QComboBox>(*form, "RSVColorComboBox")->currentText(), "Yellow");
}

namespace {

// Whether the window holds a control of that name yet (without building anything).
bool Holds(TMainForm &form, const char *name) {
    return form.findChild<QWidget *>(QString::fromLatin1(name)) != nullptr;
}

} // namespace

TEST(SettingsPagesTest, EachSettingsPageIsBuiltWhenFirstShownWithTheImageAsItIsThen) {
    QSettings("Bovanti", "Quarn").clear();
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    for (const char *page : {"RadioSheet", "APRSSheet", "SSTVSheet"})
        EXPECT_FALSE(Holds(*form, page)) << page << " is built before it is shown";

    // Changes while the pages are unbuilt: a stored text, a user's edit, another model.
    RadioImage &image = form->Image();
    AprsSettingsBlock &aprs = image.AprsSettings;
    aprs.Store(Field(aprs, "StatusTextEdit"), std::string("On air"));
    RadioSettingsBlock &radio = image.RadioSettings;
    // Edit counts as the user's change and leaves a mark, unlike Store above; the bold caption
    // checked further down depends on it.
    radio.Edit(Field(radio, "BAlertCheckBox"), 1);
    form->SelectModel(kModelE);

    // Uses findChild from here on, because Find also reaches controls on pages that were never
    // shown and would hide whether a page exists yet.
    auto *pages = form->findChild<QTabWidget *>("PageControl1");
    pages->setCurrentIndex(2);
    ASSERT_TRUE(Holds(*form, "APRSSheet"));
    EXPECT_FALSE(Holds(*form, "RadioSheet")) << "only the page shown is built";
    EXPECT_TRUE(form->findChild<QWidget *>("APRSSheet")->isVisible()) << "shown at once";
    auto *status = form->findChild<QLineEdit *>("StatusTextEdit");
    EXPECT_EQ(status->text(), "On air");
    // The page's entry rule comes with it: the first click into the text selects all of it.
    form->findChild<QTabWidget *>("PageControl3")
        ->setCurrentWidget(form->findChild<QWidget *>("StatusTextSheet"));
    QCoreApplication::processEvents(); // lays the page out, so the click lands on the text
    QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(4, status->height() / 2));
    EXPECT_EQ(status->selectedText(), "On air");

    pages->setCurrentIndex(1);
    auto *alert = form->findChild<QCheckBox *>("BAlertCheckBox");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isChecked());
    // The change mark shows as a bold caption. The edit was made before this page existed, so
    // building the page has to pick up marks as well as values.
    EXPECT_TRUE(SettingsBinder::CaptionOf(alert, form.get())->font().bold()) << "its mark";

    pages->setCurrentIndex(3);
    EXPECT_EQ(pages->tabText(3), "SSTV");
    EXPECT_FALSE(form->findChild<QWidget *>("SkyCommandGroupBox")->isVisible())
        << "model E has no Sky Command";

    // Once built, a page follows the image whether it is seen or not.
    pages->setCurrentIndex(0);
    // The pointer taken when the page was first built is still used here, so the same field must
    // be updated in place while another page is in front.
    aprs.Store(Field(aprs, "StatusTextEdit"), std::string("QRT"));
    EXPECT_EQ(status->text(), "QRT");
    // A second showing builds nothing new.
    pages->setCurrentIndex(2);
    EXPECT_EQ(form->findChildren<QWidget *>("APRSSheet").size(), 1);
}

// A typed text shows as the radio keeps it, and the explanation under it says what changed
// until a text that fits is typed.
TEST(SettingsPagesTest, TypedTextsShowWhatTheRadioKeepsWithAHint) {
    QSettings("Bovanti", "Quarn").clear();
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    auto *pages = Find<QTabWidget>(*form, "PageControl1");
    auto typeInto = [](QLineEdit *edit, const QString &text) {
        edit->setFocus();
        // Selecting everything first makes the typed keys replace the old text instead of adding
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };

    pages->setCurrentIndex(1);
    Find<QTabWidget>(*form, "PageControl2")->setCurrentWidget(Find<QWidget>(*form, "DisplaySheet"));
    auto *message = Find<QLineEdit>(*form, "PowerOnMessageEdit");
    auto *messageNote = Find<QLabel>(*form, "PowerOnMessageEditNote");
    // Taken before any typing, because the hint is added as a further line below this text and
    // must vanish again without a trace.
    const QString explanation = messageNote->text();
    typeInto(message, "Good morning");
    EXPECT_EQ(message->text(), "Good mor");
    EXPECT_EQ(messageNote->text(), explanation + "\nCut to the 8 characters the radio keeps.");
    RadioSettingsBlock &radio = form->Image().RadioSettings;
    EXPECT_EQ(radio.Text(Field(radio, "PowerOnMessageEdit")), "Good mor");
    typeInto(message, "Hi");
    EXPECT_EQ(messageNote->text(), explanation);

    pages->setCurrentIndex(2);
    Find<QTabWidget>(*form, "PageControl3")->setCurrentWidget(Find<QWidget>(*form, "MyCallSheet"));
    auto *call = Find<QLineEdit>(*form, "MyCallEdit");
    auto *callNote = Find<QLabel>(*form, "MyCallEditNote");
    typeInto(call, "dl1qrn-9");
    EXPECT_EQ(call->text(), "DL1QRN-9");
    EXPECT_TRUE(callNote->text().endsWith("\nChanged to upper case: the radio keeps upper case."))
        << callNote->text().toStdString();
    EXPECT_TRUE(callNote->isVisible());
    // The caret is at the end, so this key would make the SSID 99, above the limit of 15. The
    // digit is dropped and the text stays the same.
    QTest::keyClicks(call, "9");
    EXPECT_EQ(call->text(), "DL1QRN-9");
    EXPECT_TRUE(callNote->text().endsWith("optional SSID from -1 to -15; the rest was removed."))
        << callNote->text().toStdString();
    // A letter typed in the middle is changed where the caret stands, and the caret stays.
    call->setCursorPosition(2);
    // Typed after "DL", the x becomes X and would give DLX1QRN-9. The call before the dash is held
    // to six characters, so the N goes and the SSID stays.
    QTest::keyClicks(call, "x");
    EXPECT_EQ(call->text(), "DLX1QR-9");
    EXPECT_EQ(call->cursorPosition(), 3);
    AprsSettingsBlock &aprs = form->Image().AprsSettings;
    EXPECT_EQ(aprs.Text(Field(aprs, "MyCallEdit")), "DLX1QR-9");
}

// The grey explanations under the settings are readable, at least 4.5:1 against the page, in
// the default palette and in a dark one (which the desktop may give at any time).
TEST(SettingsPagesTest, ExplanationsAreReadableInLightAndDarkPalettes) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    // findChildren sees only pages that exist, so all of them are built before the notes are
    // looked for.
    form->BuildAllPages();
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(53, 53, 53));
        dark.setColor(group, QPalette::WindowText, QColor(220, 220, 220));
        dark.setColor(group, QPalette::Base, QColor(35, 35, 35));
        dark.setColor(group, QPalette::Text, QColor(220, 220, 220));
        // Grey 127 on the window's grey 53 has a contrast of only about 3.1 to 1, so a note that
        // simply took the placeholder colour would fail in this palette.
        dark.setColor(group, QPalette::PlaceholderText, QColor(127, 127, 127));
    }
    auto rgb = [](const QColor &c) { return Rgb{c.red(), c.green(), c.blue()}; };
    for (const QPalette &palette : {before, dark}) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
        int notes = 0;
        for (QLabel *note : form->findChildren<QLabel *>()) {
            // A label without this property yields an invalid value, which reads as false, so
            // ordinary captions are skipped.
            if (!note->property("explanation").toBool())
                continue;
            ++notes;
            // Asks for the role the label really draws with, so the check holds however the note
            // gets its colour.
            const QColor text = note->palette().color(QPalette::Active, note->foregroundRole());
            const QColor page = note->palette().color(QPalette::Active, QPalette::Window);
            EXPECT_GE(ContrastRatio(rgb(text), rgb(page)), kReadableContrast)
                << note->objectName().toStdString() << " " << text.name().toStdString() << " on "
                << page.name().toStdString();
            EXPECT_NE(text,
                      note->parentWidget()->palette().color(QPalette::Active, QPalette::WindowText))
                << "still a hint, not text";
        }
        // Keeps the loop from passing with nothing checked, for instance if the property were
        // renamed. The count starts anew for each palette.
        EXPECT_GT(notes, 10);
    }
    // The palette belongs to the whole application and would otherwise carry over into later
    // tests.
    QApplication::setPalette(before);
}
