/*
 * Turns an argument list into a CommandLine that says what to do and what to print, without
 * printing or exiting itself. The branches are ordered: help beats version, version beats a parse
 * error, and a parse error beats a surplus file. An argument list that meets none of these keeps
 * the default Run action, with or without a file.
 */
#include "CommandLine.h"

#include "Version.h"

#include <QCommandLineParser>

namespace quarn {

namespace {

QString UsageText() {
    return QStringLiteral(
        "Usage: quarn [options] [FILE]\n"
        "Programs the Kenwood TH-D7 handheld (models A and E) over a serial cable.\n"
        "\n"
        "Arguments:\n"
        "  FILE           a .d7s save file to open at start\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this text and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Qt's own options (-platform NAME, -style NAME, ...) are accepted as well.\n"
        "Settings are kept in ~/.config/Bovanti/Quarn.conf; see quarn(1).\n");
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    parser.addOption(help);
    parser.addOption(version);
    // parse() only reports a failure, where process() would end the program. The result is kept
    // for later because a known option still counts beside an unknown one.
    const bool parsed = parser.parse(arguments);

    CommandLine result;
    // So "quarn --help --bogus" shows the usage, not the error.
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        result.text = UsageText();
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        result.text = QStringLiteral("quarn %1\n").arg(QString::fromUtf8(VersionText()));
    } else if (!parsed) {
        result.action = CommandLine::Action::Error;
        result.text = QStringLiteral("quarn: %1\nTry 'quarn --help'.\n").arg(parser.errorText());
    } else if (parser.positionalArguments().size() > 1) {
        result.action = CommandLine::Action::Error;
        result.text = QStringLiteral("quarn: only one file can be opened at start\n"
                                     "Try 'quarn --help'.\n");
    } else if (!parser.positionalArguments().isEmpty()) {
        result.file = parser.positionalArguments().constFirst();
    }
    return result;
}

} // namespace quarn
