#pragma once

#include "ChannelListOperations.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace quarn {

// "Set on selected channels...": asks for one field of a channel and its value, which the
// channel list then sets on every selected channel. Only the controls of the chosen field are
// enabled; every control has a label with a mnemonic and a name for screen readers.
class TSetOnSelectedDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSetOnSelectedDialog(QWidget *parent = nullptr);

    // The field and value the controls hold.
    ChannelFieldValue Value() const;

private:
    void UpdateControls();

    QComboBox *field_;
    QCheckBox *on_;
    QComboBox *tone_;
    QComboBox *step_;
    QComboBox *shift_;
    QDoubleSpinBox *offset_;
};

} // namespace quarn
