#pragma once

#include "RadioImage.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QTabWidget;

namespace quarn {

class SettingsBinder;

// The "Radio" tab: the inner pages "Functions", "Display", "Save", "DTMF", "TNC" and "AUX" of
// PageControl2, showing the radio settings block and the DTMF options of the DTMF table. It
// mirrors the model and reports user changes to it. Owned by the main window.
class RadioSettingsPage : public QWidget {
    Q_OBJECT
public:
    RadioSettingsPage(RadioImage &image, QWidget *parent = nullptr);

    QTabWidget *PageControl() const { return pageControl2_; }
    // Copies the settings, the DTMF options and the model's visibility into the controls.
    void Mirror();
    // The change marks of the settings and of the DTMF options.
    void MirrorMarks();

private:
    // Battery-saver items for the user's decimal separator.
    void ApplySeparator(char separator);
    void MirrorDtmfOptions();
    // The DTMF options sit on this page but belong to the DTMF list: their change marks.
    void MirrorDtmfOptionMarks();

    QWidget *BuildFunctions();
    QWidget *BuildDisplay();
    QWidget *BuildSave();
    QWidget *BuildDtmf();
    QWidget *BuildTnc();
    QWidget *BuildAux();

    RadioImage &image_;
    SettingsBinder *binder_;
    QTabWidget *pageControl2_;
    QGroupBox *txSpeedRadioGroup_ = nullptr;
    QButtonGroup *txSpeedButtons_ = nullptr;
    QCheckBox *txHoldCheckBox_ = nullptr;
    QComboBox *pauseComboBox_ = nullptr;
};

} // namespace quarn
