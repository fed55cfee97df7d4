#pragma once

class QWidget;

namespace quarn {

// Help topics of the window's controls, by the topic numbers the help window knows.
enum HelpTopic {
    kNoTopic = 0,
    kChannelListTopic = 21,
    kStepsTopic = 22,
    kOffsetsTopic = 23,
    kEditorTopic = 24, // the memory editor's fields: frequencies, tones, name
    kOtherListsTopic = 25,
    kSettingsTopic = 26,
    kTerminalTopic = 27,
};

// What a user (and a screen reader) is told about each control of the main window: the help
// topic F1 opens for the control with the focus, and the accessible names of the controls
// that have no caption of their own (frequency fields, spin buttons, grids, lists). Both are
// tables by object name; controls not in them take their page's topic. Free functions used by
// the main window.
int HelpTopicOf(const QWidget *control);
// Gives every control under root that the table names its accessible name, and the up and down
// buttons of the spin buttons names saying what they step.
void NameControls(QWidget *root);

} // namespace quarn
