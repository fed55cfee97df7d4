#pragma once

namespace quarn {

// What an APRS symbol stands for on a map, from the APRS symbol tables: table '/' (primary) or
// '\' (alternate) and a symbol character from '!' to '~'. An empty text for a pair the tables
// leave unassigned or for characters outside them. Shown beside the icon's table and symbol
// lists so that a user need not know the characters by heart.
const char *AprsSymbolMeaning(char table, char symbol);

} // namespace quarn
