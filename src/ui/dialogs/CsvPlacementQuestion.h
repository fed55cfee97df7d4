#pragma once

#include "ChannelCsvCommands.h"

#include <optional>

class QWidget;

namespace quarn {

// The CSV import's question where the file's channels go: "At their locations" (the default
// button), "Into free channels" or Cancel (nothing). A window that offers the choice answers
// ChannelCsvHost::AskCsvPlacement with it; a scripted host, when given, answers instead.
std::optional<CsvPlacement> AskCsvPlacementQuestion(QWidget *parent,
                                                    ChannelCsvHost *scripted = nullptr);

} // namespace quarn
