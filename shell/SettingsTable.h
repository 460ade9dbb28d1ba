// The stored settings as one table. Each row knows its section and key, its kind, its first-run value, the
// values its options page offers, and the CAppState member it fills (with the member's name for messages and
// tests), so loading, the first-run defaults and saving are loops over the rows. Every row is also a typed
// constant in namespace settings, so an options page binds a control to a row the compiler knows: a misspelt
// row, or a text bound as a number, does not build.
#pragma once

#include "SettingsRecords.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <string_view>

class CAppState;
namespace fw {
class Settings;
} // namespace fw

enum class SettingKind {
    Text,   // a string value
    Number, // an integer value
    Record, // a binary value holding one settings record's bytes
};

class SettingRow {
public:
    constexpr SettingRow(const char* section, const char* key, SettingKind kind, const char* member)
        : m_section(section), m_key(key), m_kind(kind), m_member(member) {}
    SettingRow(const SettingRow&) = delete;
    SettingRow& operator=(const SettingRow&) = delete;

    QString Section() const { return QString::fromLatin1(m_section); }
    QString Key() const { return QString::fromLatin1(m_key); }
    SettingKind Kind() const { return m_kind; }
    // The CAppState member the row fills, e.g. "m_strPrintFace".
    const char* Member() const { return m_member; }

    // The first-run value: the text, the number in decimal, or the record's bytes.
    virtual QString DefaultText() const { return {}; }
    virtual long long DefaultNumber() const { return 0; }
    virtual QByteArray DefaultBytes() const { return {}; }
    // Whether the first-run value is known before the program runs; the paths, made from the program's
    // and the user's folders, are not.
    virtual bool DefaultKnownAtStart() const { return true; }
    // Numbers: the least and the largest value the options page offers. The loader raises a smaller stored
    // value to the least and gives a larger one the default. Records bound each field by its own range.
    virtual long long Lower() const { return 0; }
    virtual long long Upper() const { return 0; }

    // The current value as text (a number in decimal; a record has none).
    virtual QString Text(const CAppState& state) const = 0;
    // Text rows take any text; number rows a decimal number within the bounds; false (nothing changed) else.
    virtual bool SetText(CAppState& state, const QString& text) const = 0;
    virtual long long Number(const CAppState&) const { return 0; }
    // False (nothing changed) outside the bounds or for a row that is not a number.
    virtual bool SetNumber(CAppState&, long long) const { return false; }
    // Records: the bytes as stored; SetBytes takes exactly one record's bytes.
    virtual QByteArray Bytes(const CAppState&) const { return {}; }
    virtual bool SetBytes(CAppState&, const QByteArray&) const { return false; }

    virtual void InstallDefault(CAppState& state) const = 0;
    // A missing value, a number that is not one, or a record of the wrong length gives the default.
    virtual void Load(const fw::Settings& settings, CAppState& state) const = 0;
    virtual void Save(fw::Settings& settings, const CAppState& state) const = 0;

protected:
    // Rows are the table's constants, never destroyed through a base pointer.
    ~SettingRow() = default;

private:
    const char* m_section;
    const char* m_key;
    SettingKind m_kind;
    const char* m_member;
};

// A string: a path, a font face, the hydrophilic residues.
class TextSetting final : public SettingRow {
public:
    using Member = QString CAppState::*;
    // knownAtStart: false when the default is made from where the program runs.
    constexpr TextSetting(const char* section, const char* key, const char* name, Member member,
                          QString (*makeDefault)(), bool knownAtStart)
        : SettingRow(section, key, SettingKind::Text, name), m_field(member), m_default(makeDefault),
          m_bKnownAtStart(knownAtStart) {}

    const QString& Get(const CAppState& state) const;
    void Set(CAppState& state, const QString& text) const;
    // The value, or the first-run value while the value is empty (a font whose stored face is empty).
    QString GetOrDefault(const CAppState& state) const;

    QString DefaultText() const override;
    bool DefaultKnownAtStart() const override { return m_bKnownAtStart; }
    QString Text(const CAppState& state) const override;
    bool SetText(CAppState& state, const QString& text) const override;
    void InstallDefault(CAppState& state) const override;
    void Load(const fw::Settings& settings, CAppState& state) const override;
    void Save(fw::Settings& settings, const CAppState& state) const override;

private:
    Member m_field;
    QString (*m_default)();
    bool m_bKnownAtStart;
};

// An integer, held in an unsigned or an int member, within the bounds its options page offers.
class NumberSetting final : public SettingRow {
public:
    constexpr NumberSetting(const char* section, const char* key, const char* name, unsigned CAppState::*member,
                            long long def, long long lower, long long upper)
        : SettingRow(section, key, SettingKind::Number, name), m_unsigned(member), m_default(def), m_lower(lower),
          m_upper(upper) {}
    constexpr NumberSetting(const char* section, const char* key, const char* name, int CAppState::*member,
                            long long def, long long lower, long long upper)
        : SettingRow(section, key, SettingKind::Number, name), m_signed(member), m_default(def), m_lower(lower),
          m_upper(upper) {}

    long long Get(const CAppState& state) const { return Number(state); }
    // False (nothing changed) outside the bounds.
    bool Set(CAppState& state, long long value) const { return SetNumber(state, value); }

    QString DefaultText() const override;
    long long DefaultNumber() const override { return m_default; }
    long long Lower() const override { return m_lower; }
    long long Upper() const override { return m_upper; }
    QString Text(const CAppState& state) const override;
    bool SetText(CAppState& state, const QString& text) const override;
    long long Number(const CAppState& state) const override;
    bool SetNumber(CAppState& state, long long value) const override;
    void InstallDefault(CAppState& state) const override;
    void Load(const fw::Settings& settings, CAppState& state) const override;
    void Save(fw::Settings& settings, const CAppState& state) const override;

private:
    void Store(CAppState& state, long long value) const;

    unsigned CAppState::*m_unsigned = nullptr; // one of the two is the member
    int CAppState::*m_signed = nullptr;
    long long m_default;
    long long m_lower;
    long long m_upper;
};

// A record stored whole as its bytes (SettingsRecords.h).
template <class Record> class RecordSetting final : public SettingRow {
public:
    using Member = Record CAppState::*;
    constexpr RecordSetting(const char* section, const char* key, const char* name, Member member,
                            Record (*makeDefault)())
        : SettingRow(section, key, SettingKind::Record, name), m_field(member), m_default(makeDefault) {}

    Record Default() const { return m_default(); }

    QByteArray DefaultBytes() const override;
    QString Text(const CAppState&) const override { return {}; }
    bool SetText(CAppState&, const QString&) const override { return false; }
    QByteArray Bytes(const CAppState& state) const override;
    bool SetBytes(CAppState& state, const QByteArray& bytes) const override;
    void InstallDefault(CAppState& state) const override;
    void Load(const fw::Settings& settings, CAppState& state) const override;
    void Save(fw::Settings& settings, const CAppState& state) const override;

private:
    Member m_field;
    Record (*m_default)();
};

// The rows, in the order in which the settings are read and written.
namespace settings {
extern const TextSetting kSequenceDir;
extern const TextSetting kCodonFile;
extern const TextSetting kEnzymeFile;
extern const TextSetting kTransFacFile;
extern const NumberSetting kGroupsPerLine;
extern const RecordSetting<PrintFormat> kPrintFormat;
extern const TextSetting kPrintFace;
extern const RecordSetting<FontSettings> kPrintFont;
extern const TextSetting kEditorFace;
extern const RecordSetting<FontSettings> kEditorFont;
extern const RecordSetting<TransFacFormat> kTransFacFormat;
extern const NumberSetting kTransFacDisplay;
extern const NumberSetting kHydrophobicityWindow;
extern const NumberSetting kHydrophilicityWindow;
extern const NumberSetting kAntigenicityWindow;
extern const TextSetting kHydrophilicResidues;
extern const RecordSetting<AlignOptions> kAlignOptions;
extern const RecordSetting<EnzymeOptions> kEnzymeOptions;
extern const NumberSetting kUndoLevels;
extern const NumberSetting kConversionOutput;
} // namespace settings

// Every row, in the order in which the settings are read and written.
std::span<const SettingRow* const> SettingsTable();
// The row of a section and key, or of a CAppState member's name; null when there is none.
const SettingRow* FindSetting(std::string_view section, std::string_view key);
const SettingRow* FindSettingByMember(std::string_view member);

// No stored codon-table path (or an empty one) is a first run: the defaults are installed, nothing is read.
bool IsFirstRun(const fw::Settings& settings);
void InstallDefaultSettings(CAppState& state);
// The defaults known before the program runs (every row but the paths), so that no reader meets a setting
// that was never given a value.
void InstallStartDefaults(CAppState& state);
// Reads every row (not a first run).
void LoadSettings(const fw::Settings& settings, CAppState& state);
// Writes every row; the caller writes the window placement after them.
void SaveSettings(fw::Settings& settings, const CAppState& state);

// The first-run sequence folder: "Tarvelle/sequences" in the user's data folder ($XDG_DATA_HOME, by default
// ~/.local/share), never the program's folder, which a rebuild or an installation may replace.
QString DefaultSequenceFolder();

// The main window's placement, stored after the table's rows as the platform's 44-byte placement record.
inline constexpr const char* kPlacementSection = "Window";
inline constexpr const char* kPlacementKey = "Position";
