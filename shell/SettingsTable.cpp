/*
 * Holds one row per persisted application setting and drives defaults, loading and saving by
 * walking one fixed table. Each row names its settings section, key and member name, and points at
 * the CAppState member it owns. Text rows store strings, number rows keep integers within a range,
 * and record rows store a whole binary record through its Encode and Decode. The rows are
 * constinit so defaults can be installed before main. Lookup by section and key, or by member
 * name, is a linear scan that returns null when nothing matches.
 */
#include "SettingsTable.h"

#include "AppState.h"
#include "Paths.h"
#include "Settings.h"

#include <array>
#include <climits>

namespace {

// Takes the length from the view, so the text needs no terminating zero.
QLatin1String Latin1(std::string_view text) {
    return QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
}

QString DefaultCodonFile() {
    return GetProgramFolder() + "Codon/default.txt";
}
QString DefaultEnzymeFile() {
    return GetProgramFolder() + "Enzymes/default.txt";
}
QString DefaultTransFacFile() {
    return GetProgramFolder() + "transfac.db";
}
QString DefaultFontFace() {
    return QStringLiteral("Courier New");
}
QString DefaultHydrophilicResidues() {
    return QStringLiteral("GPSNDQEKR");
}

// Profile windows: the Profiles page offers "3" to "15". Undo levels: the Undo page offers up to "100".
constexpr long long kMaxProfileWindow = 15;
constexpr long long kMaxUndoLevels = 100;

} // namespace

// ---- Rows ---------------------------------------------------------------------------------------------------

const QString& TextSetting::Get(const CAppState& state) const {
    return state.*m_field;
}

void TextSetting::Set(CAppState& state, const QString& text) const {
    state.*m_field = text;
}

// An empty stored text counts as unset and reads back as the default; Get alone returns it as
// stored.
QString TextSetting::GetOrDefault(const CAppState& state) const {
    const QString& value = Get(state);
    return value.isEmpty() ? m_default() : value;
}

QString TextSetting::DefaultText() const {
    return m_default();
}

QString TextSetting::Text(const CAppState& state) const {
    return Get(state);
}

bool TextSetting::SetText(CAppState& state, const QString& text) const {
    Set(state, text);
    return true;
}

void TextSetting::InstallDefault(CAppState& state) const {
    state.*m_field = m_default();
}

// The stored string, or the default when the settings give none. The text is taken as it is, with
// no check.
void TextSetting::Load(const fw::Settings& settings, CAppState& state) const {
    state.*m_field = settings.GetProfileString(Section(), Key(), m_default());
}

void TextSetting::Save(fw::Settings& settings, const CAppState& state) const {
    settings.WriteProfileString(Section(), Key(), state.*m_field);
}

QString NumberSetting::DefaultText() const {
    return QString::number(m_default);
}

QString NumberSetting::Text(const CAppState& state) const {
    return QString::number(Number(state));
}

bool NumberSetting::SetText(CAppState& state, const QString& text) const {
    // Trimmed first, so " 12 " parses. "12abc", an empty text or a number outside the range is
    // refused and leaves the state as it was.
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    return ok && SetNumber(state, v);
}

long long NumberSetting::Number(const CAppState& state) const {
    // A row points to either an unsigned or a signed member; a set unsigned pointer picks that
    // one.
    return m_unsigned ? static_cast<long long>(state.*m_unsigned) : static_cast<long long>(state.*m_signed);
}

bool NumberSetting::SetNumber(CAppState& state, long long v) const {
    if (v < m_lower || v > m_upper)
        return false;
    Store(state, v);
    return true;
}

void NumberSetting::InstallDefault(CAppState& state) const {
    Store(state, m_default);
}

void NumberSetting::Load(const fw::Settings& settings, CAppState& state) const {
    const long long v = settings.GetProfileInt(Section(), Key(), m_default);
    // Out-of-range stored values are handled unevenly: below the lower bound clamps up to it,
    // above the upper bound falls back to the default. With UndoLevels (default 10, range 0 to
    // 100), a stored -3 loads as 0 and 250 loads as 10.
    Store(state, v < m_lower ? m_lower : v > m_upper ? m_default : v);
}

void NumberSetting::Save(fw::Settings& settings, const CAppState& state) const {
    if (m_unsigned)
        settings.WriteProfileInt(Section(), Key(), state.*m_unsigned);
    else
        settings.WriteProfileInt(Section(), Key(), state.*m_signed);
}

// Callers pass a value already within the row's range or its default, so the cast keeps it whole
// when the range fits the member's type.
void NumberSetting::Store(CAppState& state, long long v) const {
    if (m_unsigned)
        state.*m_unsigned = static_cast<unsigned>(v);
    else
        state.*m_signed = static_cast<int>(v);
}

template <class Record> QByteArray RecordSetting<Record>::DefaultBytes() const {
    return m_default().Encode();
}

template <class Record> QByteArray RecordSetting<Record>::Bytes(const CAppState& state) const {
    return (state.*m_field).Encode();
}

template <class Record> bool RecordSetting<Record>::SetBytes(CAppState& state, const QByteArray& bytes) const {
    // Decodes into a fresh record first, so a value of the wrong length leaves the state
    // untouched. Unlike Load, the decoded fields are not checked against their offered ranges.
    Record record;
    if (!record.Decode(bytes))
        return false;
    state.*m_field = record;
    return true;
}

template <class Record> void RecordSetting<Record>::InstallDefault(CAppState& state) const {
    state.*m_field = m_default();
}

template <class Record> void RecordSetting<Record>::Load(const fw::Settings& settings, CAppState& state) const {
    const Record def = m_default();
    QByteArray bytes;
    Record record;
    // A missing value or one of the wrong length gives the whole default record. A decoded record
    // keeps each field that lies in its offered range and takes the default's value for the rest:
    // a stored blockSize of 0 becomes 10.
    if (settings.GetProfileBinary(Section(), Key(), bytes) && record.Decode(bytes))
        KeepOfferedValues(record, def);
    else
        record = def;
    state.*m_field = record;
}

template <class Record> void RecordSetting<Record>::Save(fw::Settings& settings, const CAppState& state) const {
    settings.WriteProfileBinary(Section(), Key(), Bytes(state));
}

// The member templates are defined only in this file, so each record type a row uses is
// instantiated here for other files to link against.
template class RecordSetting<AlignOptions>;
template class RecordSetting<EnzymeOptions>;
template class RecordSetting<FontSettings>;
template class RecordSetting<PrintFormat>;
template class RecordSetting<TransFacFormat>;

// ---- The table ----------------------------------------------------------------------------------------------

// Constant-initialised, so the application object, made before main, can install their defaults.
namespace settings {
constinit const TextSetting kSequenceDir("Path", "SequenceDir", "m_strSequenceDir", &CAppState::m_strSequenceDir,
                                         DefaultSequenceFolder, false);
constinit const TextSetting kCodonFile("Path", "Codon", "m_strCodonFile", &CAppState::m_strCodonFile, DefaultCodonFile,
                                       false);
constinit const TextSetting kEnzymeFile("Path", "Enzyme", "m_strEnzymeFile", &CAppState::m_strEnzymeFile,
                                        DefaultEnzymeFile, false);
constinit const TextSetting kTransFacFile("Path", "Transfac", "m_strTransFacFile", &CAppState::m_strTransFacFile,
                                          DefaultTransFacFile, false);
constinit const NumberSetting kGroupsPerLine("Options", "NumberOfGroups", "m_nGroupsPerLine",
                                             &CAppState::m_nGroupsPerLine, 8, 1, kMaxGroupsPerLine);
constinit const RecordSetting<PrintFormat> kPrintFormat("Format", "Print", "m_printFormat", &CAppState::m_printFormat,
                                                        DefaultPrintFormat);
constinit const TextSetting kPrintFace("Font", "PrintFace", "m_strPrintFace", &CAppState::m_strPrintFace,
                                       DefaultFontFace, true);
constinit const RecordSetting<FontSettings> kPrintFont("Font", "Print", "m_printFont", &CAppState::m_printFont,
                                                       DefaultPrintFont);
constinit const TextSetting kEditorFace("Font", "EditorFace", "m_strEditorFace", &CAppState::m_strEditorFace,
                                        DefaultFontFace, true);
constinit const RecordSetting<FontSettings> kEditorFont("Font", "Editor", "m_editorFont", &CAppState::m_editorFont,
                                                        DefaultEditorFont);
constinit const RecordSetting<TransFacFormat> kTransFacFormat("Format", "TransFac", "m_transFacFormat",
                                                              &CAppState::m_transFacFormat, DefaultTransFacFormat);
// With INT_MIN as the lower bound, any stored value from INT_MIN up to 2 loads as it is, and a
// value above 2 loads as the default 0.
constinit const NumberSetting kTransFacDisplay("Options", "TransFac", "m_nTransFacDisplay",
                                               &CAppState::m_nTransFacDisplay, 0, INT_MIN, 2);
constinit const NumberSetting kHydrophobicityWindow("Options", "Hydrophobicity", "m_nHydrophobicityWindow",
                                                    &CAppState::m_nHydrophobicityWindow, 5, 1, kMaxProfileWindow);
constinit const NumberSetting kHydrophilicityWindow("Options", "Hydrophilicity", "m_nHydrophilicityWindow",
                                                    &CAppState::m_nHydrophilicityWindow, 5, 1, kMaxProfileWindow);
constinit const NumberSetting kAntigenicityWindow("Options", "Antigenicity", "m_nAntigenicityWindow",
                                                  &CAppState::m_nAntigenicityWindow, 5, 1, kMaxProfileWindow);
constinit const TextSetting kHydrophilicResidues("Options", "HydrophilicResidues", "m_strHydrophilicResidues",
                                                 &CAppState::m_strHydrophilicResidues, DefaultHydrophilicResidues,
                                                 true);
constinit const RecordSetting<AlignOptions> kAlignOptions("Options", "Align", "m_alignOptions",
                                                          &CAppState::m_alignOptions, DefaultAlignOptions);
constinit const RecordSetting<EnzymeOptions> kEnzymeOptions("Options", "Enzyme", "m_enzymeOptions",
                                                            &CAppState::m_enzymeOptions, DefaultEnzymeOptions);
constinit const NumberSetting kUndoLevels("Options", "UndoLevels", "m_nUndoLevels", &CAppState::m_nUndoLevels, 10, 0,
                                          kMaxUndoLevels);
constinit const NumberSetting kConversionOutput("Window", "ConversionOutput", "m_nConversionOutput",
                                                &CAppState::m_nConversionOutput, 1, INT_MIN, 1);
} // namespace settings

namespace {

using namespace settings;
// The order of rows is the order in which every walk below installs, loads and saves them. A row
// left out of this list is never loaded, saved or found.
constexpr auto kTable = std::to_array<const SettingRow*>({
    &kSequenceDir,
    &kCodonFile,
    &kEnzymeFile,
    &kTransFacFile,
    &kGroupsPerLine,
    &kPrintFormat,
    &kPrintFace,
    &kPrintFont,
    &kEditorFace,
    &kEditorFont,
    &kTransFacFormat,
    &kTransFacDisplay,
    &kHydrophobicityWindow,
    &kHydrophilicityWindow,
    &kAntigenicityWindow,
    &kHydrophilicResidues,
    &kAlignOptions,
    &kEnzymeOptions,
    &kUndoLevels,
    &kConversionOutput,
});

} // namespace

std::span<const SettingRow* const> SettingsTable() {
    return kTable;
}

// The first row matching both section and key wins, compared case-sensitively.
const SettingRow* FindSetting(std::string_view section, std::string_view key) {
    for (const SettingRow* row : kTable) {
        if (row->Section() == Latin1(section) && row->Key() == Latin1(key))
            return row;
    }
    return nullptr;
}

// Compares with the member name each row was given, such as "m_nUndoLevels".
const SettingRow* FindSettingByMember(std::string_view member) {
    for (const SettingRow* row : kTable) {
        if (member == row->Member())
            return row;
    }
    return nullptr;
}

bool IsFirstRun(const fw::Settings& settings) {
    // Only the Codon key is read. SaveSettings writes that key on every save, so an empty result
    // is taken as settings that were never saved.
    return settings.GetProfileString(kCodonFile.Section(), kCodonFile.Key()).isEmpty();
}

void InstallDefaultSettings(CAppState& state) {
    for (const SettingRow* row : kTable)
        row->InstallDefault(state);
}

void InstallStartDefaults(CAppState& state) {
    // Installs only the rows that report their default as known at start. The others keep what the
    // state already holds until InstallDefaultSettings or LoadSettings sets them.
    for (const SettingRow* row : kTable) {
        if (row->DefaultKnownAtStart())
            row->InstallDefault(state);
    }
}

void LoadSettings(const fw::Settings& settings, CAppState& state) {
    // Every row's Load sets its member, either to the stored value or to the default, so no
    // earlier install is needed for a row to end up set.
    for (const SettingRow* row : kTable)
        row->Load(settings, state);
}

void SaveSettings(fw::Settings& settings, const CAppState& state) {
    for (const SettingRow* row : kTable)
        row->Save(settings, state);
}

QString DefaultSequenceFolder() {
    // Without a user data folder (no home) the folder beside the program is all there is.
    const QString home = fw::UserDataHome();
    return home.isEmpty() ? GetProgramFolder() + "sequences" : home + "/Tarvelle/sequences";
}
