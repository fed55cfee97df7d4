// Fuzzes the CHIRP CSV import. Property: a file is refused as a whole (CsvFormatError) or
// planned, every planned channel has the record's layout, and a report line quotes no more
// than a short piece of a field.
#include "ChannelCsv.h"
#include "CsvTable.h"
#include "FuzzCheck.h"
#include "MemoryRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace quarn;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const RadioModelId model = data[0] % 2 == 0 ? kModelA : kModelE;
    const std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    CsvImportPlan plan;
    try {
        plan = ChannelCsv::PlanImport(bytes, model);
    } catch (const CsvFormatError &) {
        return 0;
    }
    for (const CsvImportPlan::Store &store : plan.Stores) {
        Check(RecordLayoutError(store.Slot.RxRecord, RecordForm::Channel).empty());
        Check(TxRecordLayoutError(store.Slot.TxRecord).empty());
    }
    for (const std::string &line : plan.Report)
        Check(line.size() < 1000);
    return 0;
}
