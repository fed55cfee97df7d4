#pragma once

#include <QChar>
#include <QString>

class QMenu;
class QMenuBar;

namespace quarn {

// The keyboard mnemonics of the window's menus. Each item that has none gets one of its own in
// its menu: the first letter of one of its words not yet taken there, else any letter or digit
// of it not yet taken. Items that have one keep it, so the captions the program gives with a
// mnemonic stay as they are. The main window runs it once its menus are built.
void CompleteMnemonics(QMenuBar *bar);
void CompleteMnemonics(QMenu *menu);

// The mnemonic of a caption (the character after a single "&"), upper case; QChar() for none.
QChar MnemonicOf(const QString &caption);

} // namespace quarn
