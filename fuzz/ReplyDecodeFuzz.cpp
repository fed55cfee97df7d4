// Fuzzes the reply decoders of the settings blocks and the DTMF memories: every query of a
// download gets a reply taken from the input. Property: a reply either converts or raises
// ConversionError, whatever was stored saves to a file that loads, and from then on load and
// save give the same file (a load drops a text's outer blanks once, as it always has).
#include "Errors.h"
#include "FuzzCheck.h"
#include "RadioImage.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace quarn;
using fuzz::Check;

namespace {

// Hands out the input's lines (LF-separated) as the radio's replies, in order; "N" once they
// run out, as the radio says for a value it does not have.
class FuzzedRadio : public RadioLink {
public:
    explicit FuzzedRadio(std::string_view input) : input_(input) {}
    std::string QueryCommand(const std::string &command, int start, int length,
                             const std::string &def) override {
        std::string reply = NextLine();
        if (reply.empty() || reply == "N")
            return def;
        // The reply as the exchange would cut it: the command's echo, then the value.
        (void)command;
        const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
        if (from >= reply.size() || length <= 0)
            return {};
        return reply.substr(from, static_cast<std::size_t>(length));
    }
    void ExecuteCommand(const std::string &) override {}
    void StepProgress() override {}

private:
    std::string NextLine() {
        if (input_.empty())
            return "N";
        const std::size_t end = input_.find('\n');
        std::string line(input_.substr(0, end));
        input_ = end == std::string_view::npos ? std::string_view{} : input_.substr(end + 1);
        return line;
    }
    std::string_view input_;
};

std::string Save(RadioImage &image) {
    StringLineSink sink;
    SaveFileWriter writer(sink);
    image.SaveAllSections(writer);
    return sink.Text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    RadioImage image;
    image.RadioModel = data[0] % 2 == 0 ? kModelA : kModelE;
    image.ResetToDefaults();
    FuzzedRadio radio(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    try {
        image.Dtmf.ReadFromRadio(radio);
        image.RadioSettings.ReadFromRadio(radio);
        image.AprsSettings.ReadFromRadio(radio);
        image.SstvSettings.ReadFromRadio(radio);
    } catch (const ConversionError &) {
        // Refused: the entry in flight keeps its old value.
    }
    // Whatever was taken can be saved, and the file loads back.
    auto reload = [&](const std::string &file) {
        auto loaded = std::make_unique<RadioImage>();
        loaded->RadioModel = image.RadioModel;
        loaded->ResetToDefaults();
        StringByteSource source(file);
        try {
            loaded->LoadAllSections(source);
        } catch (const FileError &) {
            Check(false);
        }
        return loaded;
    };
    const std::string once = Save(*reload(Save(image)));
    Check(Save(*reload(once)) == once);
    return 0;
}
