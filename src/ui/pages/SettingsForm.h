#pragma once

#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace quarn {

class SettingsBinder;

// Lays out one settings page as a form: related settings in groups, each setting's caption as a
// label to the left of its control (the label's buddy), the control at its natural width, and a
// short explanation in a smaller grey font under it. The page is top-aligned and nothing is
// stretched across it. Used while a settings page is built; the page owns what it makes.
class SettingsForm {
public:
    SettingsForm(QWidget *sheet, SettingsBinder *binder);

    // Starts a group: a framed box with a title, or without a title a plain section. Later
    // settings go into it. Returns the box.
    QWidget *Group(const QString &title, const char *name = nullptr);
    // Starts a new column to the right of the groups so far; the next group goes into it.
    void NextColumn();
    // A setting of the binder's block whose control carries no caption of its own: the label
    // text, the control made by the binder, and the explanation. chars gives a text field's
    // width in characters (0: the control's own width).
    QWidget *Setting(const char *control, const QString &label, const char *labelName,
                     const QString &note, int chars = 0);
    // A setting whose control is its own caption (a check box or a radio group).
    QWidget *Captioned(const char *control, const QString &note);
    // A row made by the caller: a label (with its buddy set) and the controls beside it.
    void Row(QLabel *label, QLayout *controls, const QString &note);
    void Row(QLabel *label, QWidget *control, const QString &note);
    // A control with its own caption made by the caller.
    void Whole(QWidget *control, const QString &note);
    // An explanation alone under the group's last row; returns it for the caller to show and
    // hide with its control.
    QLabel *Note(const QString &text, const char *control = nullptr);

    // Gives an explanation made by Note a new text, sized as Note sizes it.
    static void SetNoteText(QLabel *note, const QString &text);

    // The parent of the controls of the current group.
    QWidget *Parent() const { return group_; }
    // Width of a text field for n characters in the field's font.
    static int TextWidth(const QWidget *field, int chars);

private:
    QGridLayout *Grid();

    QWidget *sheet_;
    SettingsBinder *binder_;
    QHBoxLayout *page_;
    QVBoxLayout *column_ = nullptr;
    QWidget *group_ = nullptr;
    QGridLayout *grid_ = nullptr;
    int row_ = 0;
    bool labelled_ = false; // the last row has a label column
    int indent_ = 0;        // left margin of an explanation under a captioned control
};

} // namespace quarn
