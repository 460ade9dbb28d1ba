// Settings records stored as binary values, of any bytes and any size: the settings loader's rule (a value
// of the record's length becomes the record, anything else gives the default) and the byte layout, which
// must give every stored byte back when the record is written again.
// The window placement (Window/Position) is read the same way. Input: one byte choosing the record, then
// the stored value.
#include "FuzzCheck.h"
#include "SettingsRecords.h"
#include "WindowPlacement.h"

namespace {

// What the settings loader keeps for a stored value.
template <class Record>
Record Loaded(const QByteArray& bytes, const Record& fallback) {
    Record r;
    const QByteArray before = r.Encode();
    const bool decoded = r.Decode(bytes);
    FUZZ_CHECK(decoded == (bytes.size() == Record::kSize));
    if (!decoded) {
        FUZZ_CHECK(r.Encode() == before); // a refused value leaves the record as it was
        return fallback;
    }
    return r;
}

template <class Record>
void CheckRecord(const QByteArray& bytes, const Record& fallback, int reservedByte = -1) {
    const Record r = Loaded(bytes, fallback);
    const QByteArray written = r.Encode();
    FUZZ_CHECK(written.size() == Record::kSize);
    if (bytes.size() != Record::kSize) {
        FUZZ_CHECK(written == fallback.Encode());
        return;
    }
    QByteArray expected = bytes;
    if (reservedByte >= 0)
        expected[reservedByte] = 0;
    FUZZ_CHECK(written == expected);
    // Decoding what was written gives the same bytes again (floats compared by their bits).
    Record again;
    FUZZ_CHECK(again.Decode(written));
    FUZZ_CHECK(again.Encode() == written);
}

} // namespace

TARVELLE_FUZZ_TARGET(SettingsRecords) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 7) {
    case 0:
        CheckRecord(bytes, DefaultAlignOptions());
        break;
    case 1: {
        CheckRecord(bytes, DefaultEnzymeOptions(), 11);
        // The filter mask has only its own bits, whatever the record holds.
        const int mask = GetEnzymeFilterMask(Loaded(bytes, DefaultEnzymeOptions()));
        FUZZ_CHECK((mask & ~0x1FECE) == 0);
        break;
    }
    case 2:
        CheckRecord(bytes, DefaultEditorFont());
        break;
    case 3:
        CheckRecord(bytes, DefaultPrintFont());
        break;
    case 4:
        CheckRecord(bytes, DefaultPrintFormat());
        break;
    case 5:
        CheckRecord(bytes, DefaultTransFacFormat());
        break;
    default:
        CheckRecord(bytes, fw::WindowPlacement{});
        break;
    }
    return 0;
}
