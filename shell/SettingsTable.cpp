#include "SettingsTable.h"

#include "AppState.h"
#include "Paths.h"
#include "Settings.h"

#include <array>
#include <climits>
#include <memory>

namespace {

QLatin1String Latin1(std::string_view text) {
    return QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
}

class TextRow final : public SettingRow {
public:
    TextRow(const char* section, const char* key, const char* name, QString CAppState::*member,
            QString (*makeDefault)())
        : SettingRow(section, key, SettingKind::Text, name), m_member(member), m_default(makeDefault) {}

    QString DefaultText() const override { return m_default(); }
    QString Text(const CAppState& state) const override { return state.*m_member; }
    bool SetText(CAppState& state, const QString& text) const override {
        state.*m_member = text;
        return true;
    }
    void InstallDefault(CAppState& state) const override { state.*m_member = m_default(); }
    void Load(const fw::Settings& settings, CAppState& state) const override {
        state.*m_member = settings.GetProfileString(Section(), Key(), m_default());
    }
    void Save(fw::Settings& settings, const CAppState& state) const override {
        settings.WriteProfileString(Section(), Key(), state.*m_member);
    }

private:
    QString CAppState::*m_member;
    QString (*m_default)();
};

template <class T> class NumberRow final : public SettingRow {
public:
    NumberRow(const char* section, const char* key, const char* name, T CAppState::*member, T def, long long lower,
              long long upper)
        : SettingRow(section, key, SettingKind::Number, name), m_member(member), m_default(def), m_lower(lower),
          m_upper(upper) {}

    QString DefaultText() const override { return QString::number(m_default); }
    long long DefaultNumber() const override { return m_default; }
    long long Lower() const override { return m_lower; }
    long long Upper() const override { return m_upper; }
    QString Text(const CAppState& state) const override { return QString::number(state.*m_member); }
    bool SetText(CAppState& state, const QString& text) const override {
        bool ok = false;
        const long long v = text.trimmed().toLongLong(&ok);
        return ok && SetNumber(state, v);
    }
    long long Number(const CAppState& state) const override { return state.*m_member; }
    bool SetNumber(CAppState& state, long long v) const override {
        if (v < m_lower || v > m_upper)
            return false;
        state.*m_member = static_cast<T>(v);
        return true;
    }
    void InstallDefault(CAppState& state) const override { state.*m_member = m_default; }
    void Load(const fw::Settings& settings, CAppState& state) const override {
        const long long v = settings.GetProfileInt(Section(), Key(), m_default);
        state.*m_member = v < m_lower ? static_cast<T>(m_lower) : v > m_upper ? m_default : static_cast<T>(v);
    }
    void Save(fw::Settings& settings, const CAppState& state) const override {
        settings.WriteProfileInt(Section(), Key(), state.*m_member);
    }

private:
    T CAppState::*m_member;
    T m_default;
    long long m_lower;
    long long m_upper;
};

template <class Record> class RecordRow final : public SettingRow {
public:
    using Member = std::unique_ptr<Record> CAppState::*;
    RecordRow(const char* section, const char* key, const char* name, Member member, Record (*makeDefault)())
        : SettingRow(section, key, SettingKind::Record, name), m_member(member), m_default(makeDefault) {}

    QByteArray DefaultBytes() const override { return m_default().Encode(); }
    QString Text(const CAppState&) const override { return {}; }
    bool SetText(CAppState&, const QString&) const override { return false; }
    // A record not made yet is stored zero-filled, as a new one is.
    QByteArray Bytes(const CAppState& state) const override {
        const auto& record = state.*m_member;
        return (record ? *record : Record{}).Encode();
    }
    bool SetBytes(CAppState& state, const QByteArray& bytes) const override {
        Record record;
        if (!record.Decode(bytes))
            return false;
        state.*m_member = std::make_unique<Record>(record);
        return true;
    }
    void InstallDefault(CAppState& state) const override { state.*m_member = std::make_unique<Record>(m_default()); }
    void Load(const fw::Settings& settings, CAppState& state) const override {
        const Record def = m_default();
        QByteArray bytes;
        Record record;
        if (settings.GetProfileBinary(Section(), Key(), bytes) && record.Decode(bytes))
            KeepOfferedValues(record, def);
        else
            record = def;
        state.*m_member = std::make_unique<Record>(record);
    }
    void Save(fw::Settings& settings, const CAppState& state) const override {
        settings.WriteProfileBinary(Section(), Key(), Bytes(state));
    }

private:
    Member m_member;
    Record (*m_default)();
};

QString DefaultCodonFile() {
    return GetProgramFolder() + "Codon/default.txt";
}
QString DefaultEnzymeFile() {
    return GetProgramFolder() + "Enzymes/default.txt";
}
QString DefaultTransFacFile() {
    return GetProgramFolder() + "transfac.db";
}
QString DefaultHydrophilicResidues() {
    return QStringLiteral("GPSNDQEKR");
}

// Profile windows: the Profiles page offers "3" to "15". Undo levels: the Undo page offers up to "100".
constexpr long long kMaxProfileWindow = 15;
constexpr long long kMaxUndoLevels = 100;

const TextRow kSequenceDir("Path", "SequenceDir", "m_strSequenceDir", &CAppState::m_strSequenceDir,
                           DefaultSequenceFolder);
const TextRow kCodon("Path", "Codon", "m_strCodonFile", &CAppState::m_strCodonFile, DefaultCodonFile);
const TextRow kEnzyme("Path", "Enzyme", "m_strEnzymeFile", &CAppState::m_strEnzymeFile, DefaultEnzymeFile);
const TextRow kTransFac("Path", "Transfac", "m_strTransFacFile", &CAppState::m_strTransFacFile, DefaultTransFacFile);
const NumberRow<unsigned> kGroups("Options", "NumberOfGroups", "m_nGroupsPerLine", &CAppState::m_nGroupsPerLine, 8u, 1,
                                  kMaxGroupsPerLine);
const RecordRow<PrintFormat> kPrintFormat("Format", "Print", "m_pPrintFormat", &CAppState::m_pPrintFormat,
                                          DefaultPrintFormat);
const TextRow kPrintFace("Font", "PrintFace", "m_strPrintFace", &CAppState::m_strPrintFace, DefaultFontFace);
const RecordRow<FontSettings> kPrintFont("Font", "Print", "m_pPrintFont", &CAppState::m_pPrintFont, DefaultPrintFont);
const TextRow kEditorFace("Font", "EditorFace", "m_strEditorFace", &CAppState::m_strEditorFace, DefaultFontFace);
const RecordRow<FontSettings> kEditorFont("Font", "Editor", "m_pEditorFont", &CAppState::m_pEditorFont,
                                          DefaultEditorFont);
const RecordRow<TransFacFormat> kTransFacFormat("Format", "TransFac", "m_pTransFacFormat",
                                                &CAppState::m_pTransFacFormat, DefaultTransFacFormat);
const NumberRow<int> kTransFacDisplay("Options", "TransFac", "m_nTransFacDisplay", &CAppState::m_nTransFacDisplay, 0,
                                      INT_MIN, 2);
const NumberRow<unsigned> kHydrophobicity("Options", "Hydrophobicity", "m_nHydrophobicityWindow",
                                          &CAppState::m_nHydrophobicityWindow, 5u, 1, kMaxProfileWindow);
const NumberRow<unsigned> kHydrophilicity("Options", "Hydrophilicity", "m_nHydrophilicityWindow",
                                          &CAppState::m_nHydrophilicityWindow, 5u, 1, kMaxProfileWindow);
const NumberRow<unsigned> kAntigenicity("Options", "Antigenicity", "m_nAntigenicityWindow",
                                        &CAppState::m_nAntigenicityWindow, 5u, 1, kMaxProfileWindow);
const TextRow kHydrophilicResidues("Options", "HydrophilicResidues", "m_strHydrophilicResidues",
                                   &CAppState::m_strHydrophilicResidues, DefaultHydrophilicResidues);
const RecordRow<AlignOptions> kAlign("Options", "Align", "m_pAlignOptions", &CAppState::m_pAlignOptions,
                                     DefaultAlignOptions);
const RecordRow<EnzymeOptions> kEnzymeOptions("Options", "Enzyme", "m_pEnzymeOptions", &CAppState::m_pEnzymeOptions,
                                              DefaultEnzymeOptions);
const NumberRow<unsigned> kUndoLevels("Options", "UndoLevels", "m_nUndoLevels", &CAppState::m_nUndoLevels, 10u, 0,
                                      kMaxUndoLevels);
const NumberRow<int> kConversionOutput("Window", "ConversionOutput", "m_nConversionOutput",
                                       &CAppState::m_nConversionOutput, 1, INT_MIN, 1);

const std::array<const SettingRow*, 20> kTable = {
    &kSequenceDir,         &kCodon,           &kEnzyme,         &kTransFac,       &kGroups,
    &kPrintFormat,         &kPrintFace,       &kPrintFont,      &kEditorFace,     &kEditorFont,
    &kTransFacFormat,      &kTransFacDisplay, &kHydrophobicity, &kHydrophilicity, &kAntigenicity,
    &kHydrophilicResidues, &kAlign,           &kEnzymeOptions,  &kUndoLevels,     &kConversionOutput,
};

} // namespace

std::span<const SettingRow* const> SettingsTable() {
    return kTable;
}

const SettingRow* FindSetting(std::string_view section, std::string_view key) {
    for (const SettingRow* row : kTable) {
        if (row->Section() == Latin1(section) && row->Key() == Latin1(key))
            return row;
    }
    return nullptr;
}

const SettingRow* FindSettingByMember(std::string_view member) {
    for (const SettingRow* row : kTable) {
        if (member == row->Member())
            return row;
    }
    return nullptr;
}

bool IsFirstRun(const fw::Settings& settings) {
    return settings.GetProfileString(kCodon.Section(), kCodon.Key()).isEmpty();
}

void InstallDefaultSettings(CAppState& state) {
    for (const SettingRow* row : kTable)
        row->InstallDefault(state);
}

void LoadSettings(const fw::Settings& settings, CAppState& state) {
    for (const SettingRow* row : kTable)
        row->Load(settings, state);
}

void SaveSettings(fw::Settings& settings, const CAppState& state) {
    for (const SettingRow* row : kTable)
        row->Save(settings, state);
}

QString DefaultFontFace() {
    return QStringLiteral("Courier New");
}

QString DefaultSequenceFolder() {
    return fw::UserDataHome() + "/Tarvelle/sequences";
}
