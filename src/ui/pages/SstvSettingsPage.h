#pragma once

#include "RadioImage.h"

#include <QWidget>

namespace quarn {

class SettingsBinder;

// The "SSTV/Sky Command" tab ("SSTV" for model E): the SSTV texts and colours, and for model A
// the Sky Command call signs and tone. It mirrors the SSTV settings block and reports user
// changes to it. Owned by the main window.
class SstvSettingsPage : public QWidget {
    Q_OBJECT
public:
    SstvSettingsPage(RadioImage &image, QWidget *parent = nullptr);

    // Values, and the Sky Command controls shown for model A only.
    void Mirror();
    void MirrorMarks();

private:
    // Tone items for the user's decimal separator.
    void ApplySeparator(char separator);
    RadioImage &image_;
    SettingsBinder *binder_;
};

} // namespace quarn
