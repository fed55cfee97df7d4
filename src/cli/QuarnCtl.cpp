#include "QuarnCtl.h"

#include "AtomicFile.h"
#include "BackupFiles.h"
#include "BackupSettings.h"
#include "ChannelCard.h"
#include "ChannelCsv.h"
#include "ChannelCsvCommands.h"
#include "Console.h"
#include "CsvTable.h"
#include "FileModels.h"
#include "Files.h"
#include "ImageBackup.h"
#include "ImageCompare.h"
#include "ImageFile.h"
#include "InputFile.h"
#include "PacketMonitor.h"
#include "Paths.h"
#include "RadioImage.h"
#include "RadioSession.h"
#include "Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>

namespace quarn {

namespace {

// Accepts every command and answers nothing: writing the image to it clears every change
// mark, so that a later load marks exactly what differs. The sections' own write walk does
// it, so every section takes part without a list here.
class MarkClearingLink : public RadioLink {
public:
    // A query gets the caller's own fallback back, so no radio has to answer.
    std::string QueryCommand(const std::string &, int, int, const std::string &def) override {
        return def;
    }
    void ExecuteCommand(const std::string &) override {}
    void StepProgress() override {}
};

// Makes the values now in the image the baseline for the next load. If the older file changed a
// default 5 to 7, that load marked the value; with the mark cleared, a newer file that also says 7
// leaves it unmarked and it is not sent.
void ClearChangeMarks(RadioImage &image) {
    MarkClearingLink link;
    for (auto &section : image.TransferSections())
        section.WriteToRadio(link, true);
    // Dual waits for a closing "DL" that this walk does not send.
    image.RadioSettings.ConfirmHandedOver();
}

// Any text but "E" or "e" gives the A model, "auto" included, so callers must deal with "auto"
// before they come here.
RadioModelId ModelOf(const std::string &text) {
    return text == "E" || text == "e" ? kModelE : kModelA;
}

const char *LetterOf(RadioModelId model) {
    return model == kModelE ? "E" : "A";
}

// Turns Ctrl+C (SIGTERM too on POSIX, Ctrl+Break on Windows) during a transfer into the
// Cancel button: the transfer ends after its current step, the radio's DL setting is not left
// half-way through a command, and no output is written. A second interrupt ends the program at
// once.
class InterruptWatcher {
public:
    // The callback keeps a reference to the session, so the watcher must go first. Callers declare
    // it after the session, which gives that order on early returns too.
    explicit InterruptWatcher(RadioSession &session)
        : watcher_([&session] { session.Cancel(); }) {}

private:
    platform::InterruptWatcher watcher_;
};

// A message part as a sentence of its own, ending with its full stop.
std::string Sentence(std::string text) {
    // "Cancelled" becomes "Cancelled.", "Really?" stays as it is, and an empty text stays empty,
    // so no lone full stop is printed.
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?')
        text += '.';
    return text;
}

// An empty device path would fall back to a port the user never named.
bool PortGiven(const std::string &port) {
    return !port.empty();
}

// Today's date in local time, "2026-12-16".
std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    platform::LocalTime(now, local);
    // The date takes ten characters and a terminator, so it fits for four-digit years.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// A file a command reads or writes, with the name its command line gives it ("OUT",
// "--trace"); an empty path is an option not given.
struct CommandFile {
    const char *Name;
    std::string Path;
};

// Why the command may not run: an output is one of its inputs, or two of its outputs are one
// file (however each is named: "./", links, a hard link); empty when neither.
std::string SameFileRefusal(const std::vector<CommandFile> &inputs,
                            const std::vector<CommandFile> &outputs) {
    const std::string nothing = " Nothing was read or written.";
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const CommandFile &out = outputs[i];
        if (out.Path.empty())
            continue;
        const std::string named = std::string(out.Name) + " " + out.Path;
        for (const CommandFile &in : inputs)
            if (!in.Path.empty() && platform::IsSameFile(out.Path, in.Path))
                return named + " is the same file as the input " + in.Name + " " + in.Path +
                       ": the output would replace it." + nothing;
        for (std::size_t j = 0; j < i; ++j)
            if (!outputs[j].Path.empty() && platform::IsSameFile(out.Path, outputs[j].Path))
                return named + " is the same file as the output " + outputs[j].Name + " " +
                       outputs[j].Path + ": one would replace the other." + nothing;
    }
    return {};
}

const char *const kNoPort = "--port needs the serial device of the radio, e.g. /dev/ttyUSB0.";

// The options of "monitor", kept apart from the other commands'.
struct MonitorOptions {
    std::string port;
    std::optional<double> seconds;
    bool json = false;
};

CLI::App *AddMonitorCommand(CLI::App &app, MonitorOptions &options) {
    CLI::App *monitor = app.add_subcommand(
        "monitor", "Print each line the radio's TNC prints, decoded as APRS; sends nothing");
    monitor->add_option("--port", options.port, "Serial device of the radio, e.g. /dev/ttyUSB0")
        ->required();
    monitor
        ->add_option("--seconds", options.seconds,
                     "Stop after this many seconds (without it: at Ctrl+C)")
        ->check(CLI::Validator(
            [](std::string &text) -> std::string {
                // Up to some 31 years: the clock's range holds the end of the run.
                double value = 0;
                if (!CLI::detail::lexical_cast(text, value) || !(value > 0) || value > 1e9)
                    return "must be a number of seconds above 0, at most 1000000000";
                return "";
            },
            "SECONDS"));
    monitor->add_flag("--json", options.json,
                      "One JSON object a line: from, to, path, type, lat, lon, symbol, comment, "
                      "raw and what else the packet gives");
    return monitor;
}

} // namespace

// Takes the exit code of the finished transfer and returns the one to end with. Without a trace
// the code passes through unchanged.
int QuarnCtl::SaveTrace(const std::string &path, int code) {
    if (!trace_)
        return code;
    const std::string shown = EscapeControlCharacters(path);
    if (std::string error = trace_->Save(path); !error.empty()) {
        std::fprintf(err_, "quarnctl: The serial trace could not be written to %s: %s.\n",
                     shown.c_str(), EscapeControlCharacters(error).c_str());
        // A lost trace turns a success into 1 but never hides the code of a transfer that had
        // already failed.
        return code == 0 ? 1 : code;
    }
    std::fprintf(err_, "quarnctl: Serial trace written to %s.\n", shown.c_str());
    return code;
}

// Returns 1 so that a command can report and leave in one statement, "return Fail(...)". Diff is
// the exception, because 1 has another meaning there.
int QuarnCtl::Fail(const std::string &message) {
    // Names, fields and replies come from outside: nothing in them may act on the terminal.
    std::fprintf(err_, "quarnctl: %s\n", EscapeControlCharacters(message).c_str());
    return 1;
}

// An empty message prints nothing, so callers can pass an optional note without testing it. The
// exit code is not affected.
void QuarnCtl::Warn(const std::string &message) {
    if (!message.empty())
        std::fprintf(err_, "quarnctl: %s\n", EscapeControlCharacters(message).c_str());
}

// The newline is added after escaping; put in before, it would be escaped with the rest.
void QuarnCtl::Say(const std::string &message) {
    Print(EscapeControlCharacters(message) + "\n");
}

// Writes the text as it stands, line breaks included, so outside text must be escaped before it
// gets here. A failed write is only remembered in outputError_, and Run reports it at the end.
void QuarnCtl::Print(const std::string &text) {
    errno = 0;
    // The first error is kept, since later ones may only follow from it. EIO stands in when the
    // library left errno at 0, because 0 in outputError_ means no error.
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() && outputError_ == 0)
        outputError_ = errno != 0 ? errno : EIO;
}

int QuarnCtl::Run(int argc, const char *const *argv) {
    const int code = RunCommand(argc, argv);
    // Buffered output may fail only now, when it is flushed.
    errno = 0;
    if (std::fflush(out_) != 0 && outputError_ == 0)
        outputError_ = errno != 0 ? errno : EIO;
    // Catches an error the stream has recorded although neither a write nor the flush above noted
    // one.
    if (outputError_ == 0 && std::ferror(out_))
        outputError_ = EIO;
    if (outputError_ == 0)
        return code;
    std::fprintf(err_, "quarnctl: Could not write to the standard output: %s.\n",
                 std::strerror(outputError_));
    // diff's trouble is 2, as with diff itself.
    const bool diffCommand = argc > 1 && std::strcmp(argv[1], "diff") == 0;
    // A success becomes 1 and another failure keeps its code. For diff both 0 and 1 are answers
    // about the files, so neither may stand when the answer was not fully written.
    return diffCommand ? 2 : code == 0 ? 1 : code;
}

int QuarnCtl::RunCommand(int argc, const char *const *argv) {
    CLI::App app{"quarnctl: reads, writes and converts TH-D7 radio images without a window."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Print the help of every command");
    app.set_version_flag("--version", std::string("quarnctl ") + VersionText(),
                         "Print the version and exit");

    std::string port, model = "A", output, input, changedFrom, csv, base;
    auto addModel = [&](CLI::App *command) {
        command->add_option("--model", model, "Radio model, A (TH-D7A) or E (TH-D7E)")
            ->check(CLI::IsMember({"A", "E", "a", "e"}))
            ->capture_default_str();
    };

    CLI::App *read = app.add_subcommand("read", "Read everything from the radio into a .d7s file");
    read->add_option("--port", port, "Serial device of the radio, e.g. /dev/ttyUSB0")->required();
    std::string readModel = "auto";
    read->add_option("--model", readModel,
                     "Radio model: auto (ask the radio), A (TH-D7A) or E (TH-D7E); a model "
                     "the radio does not have stops the read")
        ->check(CLI::IsMember({"auto", "A", "E", "a", "e"}))
        ->capture_default_str();
    read->add_option("-o,--output", output, "The .d7s file to write")->required();

    CLI::App *write = app.add_subcommand(
        "write", "Write a .d7s file to the radio: everything, or what differs from an older file");
    write->add_option("--port", port, "Serial device of the radio, e.g. /dev/ttyUSB0")->required();
    std::string writeModel = "auto";
    write
        ->add_option("--model", writeModel,
                     "Model the file is for: auto (what a backup's name says, else the model "
                     "Quarn remembers for the file, else the radio's model), A (TH-D7A) or E "
                     "(TH-D7E); a radio of another model stops the write")
        ->check(CLI::IsMember({"auto", "A", "E", "a", "e"}))
        ->capture_default_str();
    write
        ->add_option("--changed-from", changedFrom,
                     "Write only the values that differ from this file (the radio holds it)")
        ->check(CLI::ExistingFile);
    write->add_option("FILE", input, "The .d7s file to write to the radio")->required();

    std::string tracePath;
    for (CLI::App *command : {read, write})
        command->add_option("--trace", tracePath,
                            "Write every line sent to and received from the radio to this file "
                            "when the run ends, whatever the outcome");

    CLI::App *exportCsv =
        app.add_subcommand("export-csv", "Write the memory channels of a .d7s file as CHIRP CSV");
    exportCsv->add_option("FILE", input, "The .d7s file")->required();
    exportCsv->add_option("OUT", output, "The CSV file to write")->required();

    CLI::App *exportHtml = app.add_subcommand(
        "export-html", "Write the memory channels in use as a printable HTML channel card");
    exportHtml->add_option("FILE", input, "The .d7s file")->required();
    exportHtml->add_option("OUT", output, "The HTML file to write")->required();

    CLI::App *importCsv = app.add_subcommand(
        "import-csv", "Put the channels of a CHIRP CSV file into a copy of a .d7s file");
    importCsv->add_option("IN", csv, "The CSV file")->required();
    importCsv->add_option("BASE", base, "The .d7s file the other values come from")->required();
    importCsv->add_option("-o,--output", output, "The .d7s file to write")->required();
    addModel(importCsv);

    CLI::App *check = app.add_subcommand("check", "Check that a .d7s file loads completely");
    check->add_option("FILE", input, "The .d7s file")->required();

    std::string older, newer;
    CLI::App *diff = app.add_subcommand(
        "diff", "Show what differs between two .d7s files; exit 0 same, 1 different, 2 trouble");
    diff->add_option("OLD", older, "The older .d7s file")->required();
    diff->add_option("NEW", newer, "The newer .d7s file")->required();

    MonitorOptions monitorOptions;
    CLI::App *monitor = AddMonitorCommand(app, monitorOptions);

    // CLI11 prints help, the version and usage errors; they go to this tool's own streams.
    auto usage = [&](const CLI::Error &e) {
        std::ostringstream out, err;
        const int code = app.exit(e, out, err);
        Print(out.str());
        std::fputs(err.str().c_str(), err_);
        // diff's trouble is 2, as with diff itself; its help is no trouble.
        const bool diffCommand = argc > 1 && std::strcmp(argv[1], "diff") == 0;
        return diffCommand && code != 0 ? 2 : code;
    };
    // A first word that is no command would otherwise be reported as a missing command.
    const std::vector<CLI::App *> commands = app.get_subcommands({});
    if (argc > 1 && argv[1][0] != '-' &&
        std::none_of(commands.begin(), commands.end(),
                     [&](const CLI::App *command) { return command->check_name(argv[1]); }))
        return usage(CLI::ExtrasError("quarnctl: unknown command \"" +
                                          EscapeControlCharacters(argv[1]) + "\"",
                                      CLI::ExitCodes::ExtrasError));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        return usage(e);
    }

    // Before anything is read or written: no output may replace an input or another output.
    std::vector<CommandFile> inputs, outputs;
    if (read->parsed()) {
        outputs = {{"--output", output}, {"--trace", tracePath}};
    } else if (write->parsed()) {
        inputs = {{"FILE", input}, {"--changed-from", changedFrom}};
        outputs = {{"--trace", tracePath}};
    } else if (exportCsv->parsed() || exportHtml->parsed()) {
        inputs = {{"FILE", input}};
        outputs = {{"OUT", output}};
    } else if (importCsv->parsed()) {
        inputs = {{"IN", csv}, {"BASE", base}};
        outputs = {{"--output", output}};
    }
    if (std::string refusal = SameFileRefusal(inputs, outputs); !refusal.empty())
        return Fail(refusal);

    if (read->parsed() || write->parsed()) {
        if (!tracePath.empty())
            trace_ = std::make_unique<SerialTrace>(VersionText());
        const int code =
            read->parsed() ? Read(port, readModel, output) : Write(port, writeModel, input, changedFrom);
        return SaveTrace(tracePath, code);
    }
    if (exportCsv->parsed())
        return ExportCsv(input, output);
    if (exportHtml->parsed())
        return ExportHtml(input, output);
    if (importCsv->parsed())
        return ImportCsv(csv, base, model, output);
    if (diff->parsed())
        return Diff(older, newer);
    if (monitor->parsed())
        return Monitor(monitorOptions.port, monitorOptions.seconds, monitorOptions.json);
    return Check(input);
}

int QuarnCtl::Monitor(const std::string &port, std::optional<double> seconds, bool json) {
    if (!PortGiven(port))
        return Fail(kNoPort);
    PacketMonitor monitor;
    // Before the port's reader thread starts, so that it inherits the blocked signals. Ctrl+C
    // is how a monitor without --seconds ends: no failure.
    platform::InterruptWatcher watcher([&monitor] { monitor.Stop(); });
    if (std::string error = monitor.Open(port); !error.empty())
        return Fail(error);
    std::optional<PacketMonitor::Clock::time_point> until;
    if (seconds)
        until = PacketMonitor::Clock::now() +
                std::chrono::duration_cast<PacketMonitor::Clock::duration>(
                    std::chrono::duration<double>(*seconds));
    const std::string error = monitor.Run(until, [&](const std::string &line) {
        const auto packet = aprs::DecodeMonitorLine(line);
        Print(json ? MonitorJson(line, packet) : MonitorText(line, packet));
        // Each line as it comes, also into a pipe.
        std::fflush(out_);
    });
    if (!error.empty())
        return Fail("The port stopped: " + Sentence(error));
    return 0;
}

// Downloads into an image in memory and touches no file until the whole transfer has succeeded.
// Then it makes the backup, and last the output file.
int QuarnCtl::Read(const std::string &port, const std::string &model, const std::string &output) {
    if (!PortGiven(port))
        return Fail(kNoPort);
    RadioImage image;
    const bool automatic = model == "auto";
    // With "auto" the A model is only a starting value; TakeRadioModel below lets the session take
    // the radio's model instead.
    image.RadioModel = automatic ? kModelA : ModelOf(model);
    image.ResetToDefaults();
    RadioSession session(image, err_);
    session.SetTrace(trace_.get());
    session.TakeRadioModel(automatic);
    // Before the port's reader thread starts, so that it inherits the blocked signals.
    auto watcher = std::make_unique<InterruptWatcher>(session);
    if (std::string error = session.Open(port); !error.empty())
        return Fail(error);
    std::string failure = session.Download();
    // The transfer is over, so an interrupt from here on no longer calls Cancel on the session.
    watcher.reset();
    // This text replaces the session's own, because the remedy is an option of this tool. It
    // relies on RadioModel holding a value whenever ModelDiffers is set.
    if (const TransferOutcome &outcome = session.Outcome(); outcome.ModelDiffers)
        failure = "The radio is a " + RadioTransfer::ModelName(*outcome.RadioModel) +
                  ", but --model " + LetterOf(image.RadioModel) +
                  " was given; leave --model out to read the radio as it is.";
    // Leaves before the backup too, so a cancelled or broken read produces neither file.
    if (!failure.empty())
        return Fail(Sentence(failure) + " Nothing was written to " + output + ".");
    Warn(session.Note());
    // The backup comes first, so that the read is kept even when the output cannot be written;
    // a backup that fails only says so.
    const BackupCountSetting count = BackupSettings::Count();
    Warn(count.Note);
    const BackupResult backup =
        BackUpImage(image, BackupSettings::Folder(), count.Keep, std::time(nullptr));
    // Called later on both paths, so that its line follows the result of the read or comes before
    // the save error. A failed backup does not change the exit code.
    auto reportBackup = [&] {
        if (backup.Result == BackupResult::Outcome::Failed)
            std::fprintf(err_, "quarnctl: %s\n",
                         EscapeControlCharacters(BackupReport(backup)).c_str());
        else
            Say(BackupReport(backup));
    };
    std::string cuts;
    // The backup is reported before the error, so the user learns where the read was kept although
    // the output failed.
    if (std::string error = ImageFile::Save(output, image, &cuts); !error.empty()) {
        reportBackup();
        return Fail(error);
    }
    if (!cuts.empty())
        std::fprintf(err_, "quarnctl: %s\n", EscapeControlCharacters("Warning: " + cuts).c_str());
    Say("Read the radio into " + output + ".");
    reportBackup();
    return 0;
}

int QuarnCtl::Write(const std::string &port, const std::string &model, const std::string &input,
                    const std::string &changedFrom) {
    if (!PortGiven(port))
        return Fail(kNoPort);
    const bool changedOnly = !changedFrom.empty();
    // The model the file is for: the one given, else the one its backup name carries, else the
    // one Quarn remembers for it, else the radio's (asked before anything is written).
    std::optional<RadioModelId> fileModel;
    // Why the file is taken for its model when the settings said it.
    std::string remembered;
    if (model != "auto") {
        fileModel = ModelOf(model);
    } else {
        const KnownFileModel file = FileModels::Find(input);
        const KnownFileModel older = changedOnly ? FileModels::Find(changedFrom) : KnownFileModel{};
        if (file.Known() && older.Known() && file.Model != older.Model)
            return Fail(input + " is for a " + RadioTransfer::ModelName(file.Model) + ", but " +
                        changedFrom + " is for a " + RadioTransfer::ModelName(older.Model) +
                        ". Give --model A or --model E to choose. Nothing was written.");
        if (file.Known())
            fileModel = file.Model;
        remembered = FileModels::RememberedText(input, file);
    }
    RadioImage image;
    // Both files load for the same model, so that the marks are what differs between them.
    image.RadioModel = fileModel.value_or(kModelA);
    image.ResetToDefaults();
    if (changedOnly) {
        if (std::string error = ImageFile::Load(changedFrom, image); !error.empty())
            return Fail(error);
        ClearChangeMarks(image);
    }
    if (std::string error = ImageFile::Load(input, image); !error.empty())
        return Fail(error);
    RadioSession session(image, err_);
    session.SetTrace(trace_.get());
    session.TakeRadioModel(!fileModel);
    auto watcher = std::make_unique<InterruptWatcher>(session);
    if (std::string error = session.Open(port); !error.empty())
        return Fail(error);
    const std::string failure = session.Upload(!changedOnly);
    watcher.reset();
    const TransferOutcome &outcome = session.Outcome();
    if (outcome.ModelDiffers) {
        const RadioModelId radio = *outcome.RadioModel;
        return Fail(Sentence(failure) + (remembered.empty() ? "" : " " + remembered) +
                    " Give --model " + LetterOf(radio) + " to write it as a " +
                    RadioTransfer::ModelName(radio) + ".");
    }
    // Only the radio said which model the file is for: say so, whatever the write's end.
    if (!fileModel && outcome.RadioModel)
        Warn(FileModels::AssumedText(input, *outcome.RadioModel));
    if (!failure.empty())
        return Fail(Sentence(failure));
    Warn(session.Note());
    Say("Wrote " + input + " to the radio" +
        (changedOnly ? " (only what differs from the older file)." : "."));
    return 0;
}

int QuarnCtl::ExportCsv(const std::string &input, const std::string &output) {
    RadioImage image;
    if (std::string error = ImageFile::Load(input, image); !error.empty())
        return Fail(error);
    int rows = 0;
    // Export builds the whole text in memory and counts the rows for the message, so a failure to
    // write concerns the file alone.
    const std::string text = ChannelCsv::Export(image.Channels, &rows);
    std::string why;
    if (!ChannelCsvCommands::WriteFile(output, text, why))
        return Fail("Export failed: " + why + "; " + output + " was left unchanged.");
    Say("Exported " + std::to_string(rows) + (rows == 1 ? " channel" : " channels") + " to " +
        output + ".");
    return 0;
}

int QuarnCtl::ExportHtml(const std::string &input, const std::string &output) {
    RadioImage image;
    if (std::string error = ImageFile::Load(input, image); !error.empty())
        return Fail(error);
    // The card takes the date as text, so the clock is read here and not in the card code.
    const ChannelCard card = BuildChannelCard(image, input, TodayText());
    std::string why;
    if (!WriteWholeFile(output, ChannelCardHtml(card), why))
        return Fail("Export failed: " + why + "; " + output + " was left unchanged.");
    const std::size_t rows = card.Rows.size();
    Say("Wrote the channel card of " + std::to_string(rows) +
        (rows == 1 ? " channel" : " channels") + " to " + output + ".");
    return 0;
}

// Loads BASE, plans the CSV import against it in memory and saves the result to the output. BASE
// itself changes only if the output names the same file.
int QuarnCtl::ImportCsv(const std::string &csv, const std::string &base, const std::string &model,
                        const std::string &output) {
    RadioImage image;
    // Set here because PlanImport below is given the image's model.
    image.RadioModel = ModelOf(model);
    if (std::string error = ImageFile::Load(base, image); !error.empty())
        return Fail(error);
    std::string bytes, why;
    if (!ChannelCsvCommands::ReadFile(csv, bytes, why))
        return Fail("Could not open " + csv + ". " + why + ".");
    CsvImportPlan plan;
    try {
        // The plan is made in full before the image changes, so a malformed CSV file ends the run
        // with nothing applied.
        plan = ChannelCsv::PlanImport(bytes, image.RadioModel);
    } catch (const CsvFormatError &e) {
        return Fail("Could not import " + csv + ": " + e.what() + ". Nothing was written.");
    }
    ChannelCsv::Apply(plan, image);
    // Printed before the save, so the report on the rows is shown even when the output cannot be
    // written.
    for (const std::string &line : plan.Report)
        Say(line);
    std::string cuts;
    if (std::string error = ImageFile::Save(output, image, &cuts); !error.empty())
        return Fail(error);
    if (!cuts.empty())
        std::fprintf(err_, "quarnctl: %s\n", EscapeControlCharacters("Warning: " + cuts).c_str());
    Say("Imported " + csv + ": " + Sentence(plan.Summary()) + " Written to " + output + ".");
    return 0;
}

int QuarnCtl::Diff(const std::string &older, const std::string &newer) {
    RadioImage a, b;
    for (auto [path, image] : {std::pair{&older, &a}, std::pair{&newer, &b}})
        if (std::string error = ImageFile::Load(*path, *image); !error.empty()) {
            Fail(error);
            return 2;
        }
    const ImageDifferences differences = CompareImages(a, b);
    // Backups carry their model in their names; images of two models differ even when every
    // value is the same.
    const std::optional<RadioModelId> olderModel = FileModels::ModelInBackupName(older),
                                      newerModel = FileModels::ModelInBackupName(newer);
    const bool modelsDiffer = olderModel && newerModel && *olderModel != *newerModel;
    if (modelsDiffer)
        Say("Model: " + RadioTransfer::ModelName(*olderModel) + " in OLD, " +
            RadioTransfer::ModelName(*newerModel) + " in NEW");
    if (!modelsDiffer || !differences.Same())
        Print(differences.Text());
    return differences.Same() && !modelsDiffer ? 0 : 1;
}

// Goes further than a load: the records of the slots are also put through the editor's controls,
// and the first one that cannot be shown fails the file.
int QuarnCtl::Check(const std::string &input) {
    RadioImage image;
    if (std::string error = ImageFile::Load(input, image); !error.empty())
        return Fail(error);
    // Every channel must show in the editor: a record it cannot show is damaged.
    int used = 0;
    // One set of controls serves the whole loop, with no window behind it.
    EditorControls probe;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        const ChannelTable::Slot &slot = image.Channels.At(i);
        try {
            probe.ShowRecord(slot.RxRecord, slot.TxRecord);
        } catch (const std::exception &e) {
            return Fail(input + ": channel " + ChannelTable::ChannelId(i) +
                        " cannot be shown: " + Sentence(e.what()));
        }
        // The receive record alone decides whether a channel counts as in use.
        if (!IsEmptyRecord(slot.RxRecord))
            ++used;
    }
    // Unknown values bring a warning only; the file still passes with 0.
    Warn(image.UnknownValuesNote(false));
    Say(input + " loads completely: " + std::to_string(used) + " of " +
        std::to_string(ChannelTable::kSlotCount) + " channels in use.");
    return 0;
}

} // namespace quarn
