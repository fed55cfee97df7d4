#include "GuiTestSupport.h"

#include "HelpWindow.h"
#include "ProgressDialog.h"
#include "RadioSimProcess.h"
#include "StatusReports.h"
#include "TempDir.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

using namespace quarn;
using namespace quarn::test;

namespace {

class WindowReportsTest : public WindowTest {
protected:
    TempDir dir;
};

void TypeInto(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QString MarkedCount(TMainForm &form) {
    return Find<QLabel>(form, "MarkedCountLabel")->text();
}

QString Mark(TMainForm &form, int row) {
    return Find<QTableWidget>(form, "ChannelStringGrid")->item(row, 0)->text();
}

} // namespace

// Ctrl+S saves and names the file in the caption; an edit stored with Enter marks the channel,
// counts it and shows the caption's unsaved mark.
TEST_F(WindowReportsTest, CaptionMarksAndCountFollowSaveAndEdits) {
    auto form = StartForm(NoDevice(), dialogs);
    EXPECT_EQ(form->windowTitle(), "Quarn Control Program[*]");
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_TRUE(WaitFor([&] { return MarkedCount(*form) == "No changes marked"; }));

    dialogs.SaveAnswers.push_back(dir.File("radio.d7s"));
    QTest::keySequence(form.get(), QKeySequence::Save);
    EXPECT_EQ(StatusText(*form), "Saved radio.d7s.");
    EXPECT_EQ(form->windowTitle(), "radio.d7s[*] - Quarn Control Program");
    EXPECT_FALSE(form->isWindowModified());

    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");
    TypeInto(name, "HOME");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(form->Image().Channels.At(0).Name, "HOME") << "Enter stores the entry";
    EXPECT_TRUE(form->Image().History.CanUndo());
    EXPECT_TRUE(WaitFor([&] { return form->isWindowModified(); }));
    EXPECT_EQ(Mark(*form, 0), QString::fromUtf8("\u25CF"));
    EXPECT_EQ(Mark(*form, 1), "");
    EXPECT_EQ(MarkedCount(*form), "1 entry and 0 settings marked");

    // Saving again writes the file without a dialog and takes the unsaved mark away; the change
    // mark stays until a write.
    QTest::keySequence(form.get(), QKeySequence::Save);
    EXPECT_TRUE(WaitFor([&] { return !form->isWindowModified(); }));
    EXPECT_EQ(dialogs.SavePresets, std::vector<std::string>{""});
    EXPECT_EQ(Mark(*form, 0), QString::fromUtf8("\u25CF"));
}

// The marks are drawn again only when one of them changed: a transfer refreshes the window after
// every reply, and the marks walk every row and every settings caption.
TEST_F(WindowReportsTest, MarksAreRedrawnOnlyWhenOneChanged) {
    auto form = StartForm(NoDevice(), dialogs);
    StatusReports &reports = form->Reports();
    int redraws = 0;
    reports.RefreshMarks = [&, draw = reports.RefreshMarks] {
        ++redraws;
        draw();
    };
    reports.RefreshNow();
    reports.RefreshNow();
    EXPECT_EQ(redraws, 0) << "nothing changed since the window opened";

    ChannelTable &channels = form->Image().Channels;
    channels.AssignIfChanged(5, "00145125000,0,2,0,1,0,,09,,09,000600000,0,0", "HOME", "");
    reports.RefreshNow();
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(Mark(*form, 5), QString::fromUtf8("\u25CF"));
    reports.RefreshNow();
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(MarkedCount(*form), "1 entry and 0 settings marked") << "the count still follows";
}

// Esc takes back what was typed into a field; Enter in a frequency runs its band rule and
// says why the value moved.
TEST_F(WindowReportsTest, EscRestoresAFieldAndEnterHintsAMovedFrequency) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");
    TypeInto(name, "KEEP");
    QTest::keyClick(name, Qt::Key_Return);
    TypeInto(name, "GONE");
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), "KEEP");
    EXPECT_EQ(form->Image().Editor.Controls.MemoryNameEdit, "KEEP");

    TypeInto(name, "ABCDEFGH");
    QTest::keyClick(name, Qt::Key_I);
    EXPECT_EQ(name->text(), "ABCDEFGH");
    EXPECT_TRUE(StatusText(*form).startsWith("A name has at most 8 characters"))
        << StatusText(*form).toStdString();

    auto *rx = Find<QLineEdit>(*form, "RxFreqEdit");
    TypeInto(rx, "20000000");
    QTest::keyClick(rx, Qt::Key_Return);
    // The band's top on the channel's 5 kHz step.
    EXPECT_EQ(form->Image().Editor.Controls.RxFreqEdit.substr(0, 7), "173.995");
    EXPECT_TRUE(StatusText(*form).startsWith("Receive frequency 200.00000 MHz is outside"))
        << StatusText(*form).toStdString();
    EXPECT_TRUE(StatusText(*form).endsWith("on the 5 kHz step."))
        << StatusText(*form).toStdString();
}

// A file from Recent files opens again; one that has gone is taken off with a word. The list
// and the window's size survive a restart.
TEST_F(WindowReportsTest, RecentFilesReopenAndSurviveARestartWithTheWindowSize) {
    auto form = StartForm(NoDevice(), dialogs);
    const std::string a = dir.File("a.d7s");
    const std::string b = dir.File("b.d7s");
    ASSERT_TRUE(form->Files().SaveFile(a));
    TypeInto(Find<QLineEdit>(*form, "MemoryNameEdit"), "BFILE");
    QTest::keyClick(Find<QLineEdit>(*form, "MemoryNameEdit"), Qt::Key_Return);
    ASSERT_TRUE(form->Files().SaveFile(b));
    ASSERT_EQ(form->Recent().Paths(), (std::vector<std::string>{b, a}));

    auto *second = Find<QAction>(*form, "RecentFile2");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->text().contains("a.d7s"));
    second->trigger();
    EXPECT_EQ(StatusText(*form), "Loaded a.d7s.");
    EXPECT_EQ(form->Image().Channels.At(0).Name, "");
    EXPECT_EQ(form->windowTitle(), "a.d7s[*] - Quarn Control Program");
    EXPECT_EQ(form->Recent().Paths(), (std::vector<std::string>{a, b}));

    // Smaller than it opened: a window larger than the screen is fitted onto it at the start.
    form->resize(form->size() - QSize(41, 23));
    const QSize kept = form->size();
    form->close();
    form.reset();
    std::remove(b.c_str());
    form = StartForm(NoDevice(), dialogs);
    EXPECT_EQ(form->size(), kept);
    ASSERT_EQ(form->Recent().Paths(), (std::vector<std::string>{a, b}));
    Find<QAction>(*form, "RecentFile2")->trigger();
    EXPECT_TRUE(StatusText(*form).endsWith("b.d7s is no longer there; it was taken off Recent "
                                           "files."))
        << StatusText(*form).toStdString();
    EXPECT_EQ(form->Recent().Paths(), (std::vector<std::string>{a}));
    EXPECT_EQ(Find<QAction>(*form, "RecentFile2"), nullptr);
}

// A read reports its steps and time; a cancelled one how far it got. The progress window says
// which part it reads.
TEST_F(WindowReportsTest, TransfersReportTheirEndingInTheStatusBar) {
    RadioSimProcess sim({"--unpaced", "--fill", "20"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    DrawEveryStep(*form);
    TProgressDialog *progress = form->ProgressWindow();
    QString shownDetail;
    QObject::connect(progress->ProgressBar(), &QProgressBar::valueChanged, [&](int value) {
        if (value == 3)
            shownDetail = progress->DetailLabel()->text();
    });
    Find<QAction>(*form, "Readradio1")->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Read the radio: 282 steps in "))
        << StatusText(*form).toStdString();
    EXPECT_TRUE(shownDetail.startsWith("Memory channels: step 3 of 282"))
        << shownDetail.toStdString();

    QObject::disconnect(progress->ProgressBar(), nullptr, nullptr, nullptr);
    QObject::connect(progress->ProgressBar(), &QProgressBar::valueChanged, [&](int value) {
        if (value == 4)
            QTimer::singleShot(0, progress->CancelButton(), &QPushButton::click);
    });
    // A read stores settings as edits, so the second read asks first.
    dialogs.PromptAnswers.push_back(FileCommandHost::Answer::No);
    Find<QAction>(*form, "Readradio1")->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Cancelled by user. Read cancelled after "))
        << StatusText(*form).toStdString();
    EXPECT_TRUE(StatusText(*form).endsWith(
        " of 282 steps; the entries not yet read keep their earlier values."));
}

// A fast read draws the progress window a few times a second, not at each of its 282 steps,
// and ends with the last step drawn.
TEST_F(WindowReportsTest, ProgressIsDrawnAFewTimesASecondAndAtTheLastStep) {
    RadioSimProcess sim({"--unpaced", "--fill", "20"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    TProgressDialog *progress = form->ProgressWindow();
    int drawn = 0;
    QObject::connect(progress->ProgressBar(), &QProgressBar::valueChanged, [&] { ++drawn; });
    QElapsedTimer took;
    took.start();
    Find<QAction>(*form, "Readradio1")->trigger();
    const double seconds = static_cast<double>(took.elapsed()) / 1000.0;
    EXPECT_TRUE(StatusText(*form).startsWith("Read the radio: 282 steps in "))
        << StatusText(*form).toStdString();
    // At most one drawing per quarter second, the start and the last step besides.
    EXPECT_LE(drawn, 2 + static_cast<int>(seconds * 4)) << seconds << " s";
    EXPECT_EQ(progress->ProgressBar()->value(), 282);
    EXPECT_TRUE(progress->DetailLabel()->text().endsWith("step 282 of 282"))
        << progress->DetailLabel()->text().toStdString();
}

// A setting the user changes shows its mark on its caption (or the control itself).
TEST_F(WindowReportsTest, AChangedSettingShowsItsMark) {
    auto form = StartForm(NoDevice(), dialogs);
    form->Image().UnsavedChanges = false;
    // A list of the radio settings block that the model shows and takes input in.
    SettingsBlock &block = form->Image().RadioSettings;
    QComboBox *box = nullptr;
    for (int field = 0; field < block.FieldCount() && !box; ++field) {
        const SettingField &f = block.Field(field);
        if (f.Kind == ControlKind::DropDownList && f.Items.size() > 1 && block.Visible(field) &&
            block.Enabled(field) && !block.ChangeMark(block.RowOf(field)))
            box = Find<QComboBox>(*form, f.Control.c_str());
    }
    ASSERT_NE(box, nullptr);
    auto *pages = Find<QTabWidget>(*form, "PageControl1");
    pages->setCurrentIndex(1);
    QWidget *caption = box;
    for (QLabel *label : form->findChildren<QLabel *>())
        if (label->buddy() == box)
            caption = label;
    EXPECT_FALSE(caption->font().bold());
    const int other = box->currentIndex() == 0 ? 1 : 0;
    box->setFocus();
    box->setCurrentIndex(other);
    emit box->activated(other);
    EXPECT_TRUE(caption->font().bold());
    EXPECT_TRUE(WaitFor([&] { return form->isWindowModified(); }));
    EXPECT_TRUE(MarkedCount(*form).endsWith("1 setting marked"))
        << MarkedCount(*form).toStdString();

    // The DTMF options on the same page show theirs the same way.
    auto *hold = Find<QCheckBox>(*form, "TXHoldCheckBox");
    EXPECT_FALSE(hold->font().bold());
    hold->click();
    EXPECT_TRUE(WaitFor([&] { return hold->font().bold(); }));
    EXPECT_TRUE(MarkedCount(*form).endsWith("2 settings marked"))
        << MarkedCount(*form).toStdString();
}

// F1 opens the topic of the control with the focus, for each kind of control.
TEST_F(WindowReportsTest, F1OpensTheTopicOfTheFocusedControl) {
    auto form = StartForm(NoDevice(), dialogs);
    struct Case {
        const char *control;
        int page;
        const char *topic;
    };
    const Case cases[] = {
        {"RxFreqEdit", 0, "editor.html"},
        {"RxStepComboBox", 0, "steps.html"},
        {"ChannelStringGrid", 0, "channel-list.html"},
        {"MemoryNameEdit", 0, "editor.html"},
        {"PacketXMTEdit", 4, "terminal.html"},
    };
    auto *pages = Find<QTabWidget>(*form, "PageControl1");
    for (const Case &c : cases) {
        pages->setCurrentIndex(c.page);
        QWidget *control = Find<QWidget>(*form, c.control);
        control->setFocus();
        ASSERT_TRUE(WaitFor([&] { return control->hasFocus(); })) << c.control;
        QTest::keyClick(control, Qt::Key_F1);
        ASSERT_NE(form->HelpWindow(), nullptr);
        EXPECT_EQ(form->HelpWindow()->CurrentPage().fileName(), c.topic) << c.control;
        form->HelpWindow()->hide();
        QApplication::setActiveWindow(form.get());
    }
    // Controls that are hidden now take their topics too; a settings control its page's.
    EXPECT_EQ(TMainForm::HelpContext(Find<QWidget>(*form, "OffsetFreqEdit")), 23);
    EXPECT_EQ(TMainForm::HelpContext(Find<QWidget>(*form, "DTMFStringGrid")), 25);
    pages->setCurrentIndex(1);
    QWidget *setting = Find<QWidget>(*form, "RadioSheet")->findChild<QComboBox *>();
    EXPECT_EQ(TMainForm::HelpContext(setting), 26);
}

// As a screen reader reads the window: every input control on every page has a name.
TEST_F(WindowReportsTest, EveryInputControlHasAnAccessibleName) {
    auto form = StartForm(NoDevice(), dialogs);
    // Each page as the user first opens it: the settings pages are built then.
    auto *pages = form->findChild<QTabWidget *>("PageControl1");
    for (int i = 0; i < pages->count(); ++i)
        pages->setCurrentIndex(i);
    QStringList unnamed;
    int inputs = 0;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                           qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w) ||
                           qobject_cast<QAbstractItemView *>(w) ||
                           qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
                           qobject_cast<QTabBar *>(w);
        if (!input)
            continue;
        // Parts of another control (a list's popup, a spin box's field, a tab bar's scroll
        // buttons) are named through it.
        QWidget *parent = w->parentWidget();
        bool part = qobject_cast<QHeaderView *>(w) || qobject_cast<QScrollBar *>(w);
        for (QWidget *up = parent; up && up != form.get() && !part; up = up->parentWidget())
            part = qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up) ||
                   qobject_cast<QTabBar *>(up) || qobject_cast<QAbstractItemView *>(up);
        if (part)
            continue;
        // A tab widget's own bar is named by its pages.
        if (qobject_cast<QTabBar *>(w) && qobject_cast<QTabWidget *>(parent))
            continue;
        ++inputs;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        const QString name = a ? a->text(QAccessible::Name).trimmed() : QString();
        bool named = !name.isEmpty();
        // A list is named by its label or its given name, never by the item it shows; one
        // whose text can be typed names its text field too.
        if (auto *box = qobject_cast<QComboBox *>(w)) {
            named = named && name != box->currentText() && a->role() == QAccessible::ComboBox;
            if (box->isEditable()) {
                QAccessibleInterface *field = a->child(1);
                named = named && field && field->object() == box->lineEdit() &&
                        !field->text(QAccessible::Name).isEmpty();
            }
        }
        if (!named)
            unnamed << w->metaObject()->className() + QStringLiteral(" ") + w->objectName() +
                           QStringLiteral(" in ") +
                           (parent ? parent->objectName() : QStringLiteral("-")) +
                           QStringLiteral(" read as \"") + name + QStringLiteral("\"");
    }
    EXPECT_GT(inputs, 100);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " unnamed:\n"
                                   << unnamed.join("\n").toStdString();
}

// The status bar leaves out whole words of a long message: a number is shown whole or not at
// all, wherever the middle falls.
TEST_F(WindowReportsTest, AShortenedStatusMessageKeepsItsNumbersWhole) {
    auto form = StartForm(NoDevice(), dialogs);
    form->resize(TMainForm::kDefaultSize);
    auto *field = Find<QLabel>(*form, "StatusMessageLabel");
    ASSERT_NE(field, nullptr);
    const QRegularExpression digits(QStringLiteral("[0-9]+"));
    auto numbersOf = [&](const QString &text) {
        QStringList numbers;
        for (auto match = digits.globalMatch(text); match.hasNext();)
            numbers << match.next().captured();
        return numbers;
    };
    for (int lead = 0; lead < 6; ++lead) {
        QString message =
            QStringLiteral("Could not open radio.d7s:") + QStringLiteral(" and").repeated(lead);
        for (int i = 0; i < 40; ++i)
            message += QStringLiteral(" line ") + QString::number(1000003 + 7919 * i);
        message += QStringLiteral(": the last one.");
        form->SetStatusText(message.toStdString());
        ASSERT_TRUE(WaitFor([&] { return field->text().contains(QChar(0x2026)); }))
            << field->text().toStdString();
        const QStringList whole = numbersOf(message);
        for (const QString &number : numbersOf(field->text()))
            EXPECT_TRUE(whole.contains(number))
                << number.toStdString() << " in " << field->text().toStdString();
        EXPECT_TRUE(field->text().endsWith(QStringLiteral("the last one.")));
    }
}

// A message longer than the status bar is cut in its middle beside the count, never under it, and
// is whole in its tooltip, to a screen reader and in Help, Messages, which keeps every message
// of the session.
TEST_F(WindowReportsTest, ALongStatusMessageIsWholeInItsTooltipAndInTheMessageLog) {
    auto form = StartForm(NoDevice(), dialogs);
    form->resize(TMainForm::kDefaultSize);
    QString message = QStringLiteral("Could not save /home/user/radio programming/");
    while (message.size() < 300)
        message += QStringLiteral("a rather long folder name/");
    message += QStringLiteral("radio.d7s: the disk is full.");
    form->SetStatusText(message.toStdString());
    EXPECT_EQ(StatusText(*form), message);
    auto *field = Find<QLabel>(*form, "StatusMessageLabel");
    ASSERT_NE(field, nullptr);
    // Its start and its end stay in sight.
    EXPECT_TRUE(WaitFor([&] { return field->text().contains(QChar(0x2026)); }))
        << field->text().toStdString();
    EXPECT_TRUE(field->text().startsWith("Could not save")) << field->text().toStdString();
    EXPECT_TRUE(field->text().endsWith("the disk is full.")) << field->text().toStdString();
    EXPECT_EQ(field->toolTip(), message);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), message);
    auto *count = Find<QLabel>(*form, "MarkedCountLabel");
    EXPECT_LE(field->mapTo(form.get(), QPoint(field->width(), 0)).x(),
              count->mapTo(form.get(), QPoint(0, 0)).x())
        << "the count stands beside the message";

    // The same message again is a message again.
    form->SetStatusText("Saved radio.d7s.");
    form->SetStatusText("Saved radio.d7s.");
    EXPECT_EQ(field->text(), "Saved radio.d7s.");
    Find<QAction>(*form, "Messages1")->trigger();
    auto *window = form->findChild<QWidget *>("MessagesWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const QString log = form->findChild<QPlainTextEdit *>("MessagesText")->toPlainText();
    EXPECT_TRUE(log.contains(message)) << log.toStdString();
    EXPECT_EQ(log.count("Saved radio.d7s."), 2) << log.toStdString();
    form->SetStatusText("Loaded radio.d7s.");
    EXPECT_TRUE(form->findChild<QPlainTextEdit *>("MessagesText")
                    ->toPlainText()
                    .endsWith("Loaded radio.d7s."));
    window->close();
}
