#include "ControlGuide.h"

#include "SpinButton.h"

#include <QCoreApplication>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cstring>

namespace quarn {

namespace {

struct ControlEntry {
    const char *name;
    int topic;
    const char *accessibleName; // null: the control's caption or label names it
};

// Controls of the "Memory Channels" page: its labels are short ("Step", "Frequency") or absent.
constexpr std::array kControls = {
    ControlEntry{"ChannelStringGrid", kChannelListTopic, "Memory channels"},
    ControlEntry{"TabSet1", kChannelListTopic, "List"},
    ControlEntry{"RxStepComboBox", kStepsTopic, "Receive step"},
    ControlEntry{"TxStepComboBox", kStepsTopic, "Transmit step"},
    ControlEntry{"OffsetFreqEdit", kOffsetsTopic, "Offset (MHz)"},
    ControlEntry{"OffsetRadioGroup", kOffsetsTopic, nullptr},
    ControlEntry{"ReverseCheckBox", kOffsetsTopic, nullptr},
    ControlEntry{"TxFreqEdit", kOffsetsTopic, "Transmit frequency (MHz)"},
    ControlEntry{"RxFreqEdit", kEditorTopic, "Receive frequency (MHz)"},
    ControlEntry{"CTSSComboBox", kEditorTopic, "CTCSS frequency"},
    ControlEntry{"ToneComboBox", kEditorTopic, "Tone frequency"},
    ControlEntry{"MemoryNameEdit", kEditorTopic, "Memory name"},
    ControlEntry{"VFOStringGrid", kOtherListsTopic, "VFOs"},
    ControlEntry{"CallStringGrid", kOtherListsTopic, "Call channels"},
    ControlEntry{"DTMFStringGrid", kOtherListsTopic, "DTMF memories"},
    ControlEntry{"LowerVFOEdit", kOtherListsTopic, "Program VFO lower limit (MHz)"},
    ControlEntry{"UpperVFOEdit", kOtherListsTopic, "Program VFO upper limit (MHz)"},
    ControlEntry{"PowerComboBox", kOtherListsTopic, "Power"},
    ControlEntry{"DTMFEdit", kOtherListsTopic, "DTMF code"},
    ControlEntry{"DTMFNameEdit", kOtherListsTopic, "DTMF memory name"},
    // Settings whose controls have no caption of their own.
    ControlEntry{"IconRadioGroup0", kSettingsTopic, "Built-in icon"},
    ControlEntry{"IconRadioGroup1", kSettingsTopic, "Table and symbol"},
    ControlEntry{"IconComboBox", kSettingsTopic, "Built-in icon list"},
    ControlEntry{"LatMinEdit", kSettingsTopic, "Latitude minutes"},
    ControlEntry{"LongMinEdit", kSettingsTopic, "Longitude minutes"},
    ControlEntry{"PauseComboBox", kSettingsTopic, "Pause"},
    // Qt's own buttons for what does not fit the menu bar or a tool bar.
    ControlEntry{"qt_menubar_ext_button", kNoTopic, "More menus"},
    ControlEntry{"qt_toolbar_ext_button", kNoTopic, "More tools"},
    ControlEntry{"PacketRCVEdit", kTerminalTopic, "Received packets"},
    ControlEntry{"PacketXMTEdit", kTerminalTopic, "Text to send"},
};

// The spin buttons and what one click steps.
struct SpinEntry {
    const char *name;
    int topic;
    const char *what;
};
constexpr std::array kSpins = {
    SpinEntry{"RxSpinButton", kEditorTopic, "Receive frequency by one step"},
    SpinEntry{"RxUnitSpinButton", kEditorTopic, "Receive frequency by 1 MHz"},
    SpinEntry{"TxSpinButton", kOffsetsTopic, "Transmit frequency by one step"},
    SpinEntry{"TxUnitSpinButton", kOffsetsTopic, "Transmit frequency by 1 MHz"},
    SpinEntry{"OffsetSpinButton", kOffsetsTopic, "Offset by 0.05 MHz"},
    SpinEntry{"OffsetUnitSpinButton", kOffsetsTopic, "Offset by 1 MHz"},
};

// The pages' topics, for the controls not in the tables.
struct PageEntry {
    const char *name;
    int topic;
};
constexpr std::array kPages = {
    PageEntry{"MemoryChannelsSheet", kEditorTopic},   PageEntry{"RadioSheet", kSettingsTopic},
    PageEntry{"APRSSheet", kSettingsTopic},           PageEntry{"SSTVSheet", kSettingsTopic},
    PageEntry{"PacketTerminalSheet", kTerminalTopic},
};

QString Tr(const char *text) {
    return QCoreApplication::translate("quarn::ControlGuide", text);
}

} // namespace

int HelpTopicOf(const QWidget *control) {
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        const QByteArray name = w->objectName().toLatin1();
        for (const ControlEntry &e : kControls)
            if (name == e.name)
                return e.topic;
        for (const SpinEntry &e : kSpins)
            if (name == e.name)
                return e.topic;
        for (const PageEntry &e : kPages)
            if (name == e.name)
                return e.topic;
    }
    return kNoTopic;
}

void NameControls(QWidget *root) {
    // One walk over the controls, each looked up in the tables by its name.
    const QList<QWidget *> controls = root->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (w->objectName().isEmpty())
            continue;
        const QByteArray name = w->objectName().toLatin1();
        // The table names what has no caption, so its names are the ones a reader should hear.
        for (const ControlEntry &e : kControls)
            if (e.accessibleName && name == e.name)
                w->setAccessibleName(Tr(e.accessibleName));
        for (const SpinEntry &e : kSpins) {
            auto *spin = qobject_cast<TCSpinButton *>(w);
            if (!spin || name != e.name)
                continue;
            spin->setAccessibleName(Tr(e.what));
            spin->UpButton()->setAccessibleName(Tr(e.what) + Tr(", up"));
            spin->DownButton()->setAccessibleName(Tr(e.what) + Tr(", down"));
            spin->UpButton()->setToolTip(spin->UpButton()->accessibleName());
            spin->DownButton()->setToolTip(spin->DownButton()->accessibleName());
        }
    }
}

} // namespace quarn
