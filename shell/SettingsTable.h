// The stored settings as one table. Each row knows its section and key, its kind, its first-run value, the
// values its options page offers, and the CAppState member it fills (under the member's own name), so
// loading, the first-run defaults and saving are loops over the rows, and an options page binds a control to
// a row found by key or member.
#pragma once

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
    SettingRow(const char* section, const char* key, SettingKind kind, const char* member)
        : m_section(section), m_key(key), m_kind(kind), m_member(member) {}
    virtual ~SettingRow() = default;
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

private:
    const char* m_section;
    const char* m_key;
    SettingKind m_kind;
    const char* m_member;
};

// Every row, in the order in which the settings are read and written.
std::span<const SettingRow* const> SettingsTable();
// The row of a section and key, or of a CAppState member; null when there is none.
const SettingRow* FindSetting(std::string_view section, std::string_view key);
const SettingRow* FindSettingByMember(std::string_view member);

// No stored codon-table path (or an empty one) is a first run: the defaults are installed, nothing is read.
bool IsFirstRun(const fw::Settings& settings);
void InstallDefaultSettings(CAppState& state);
// Reads every row (not a first run).
void LoadSettings(const fw::Settings& settings, CAppState& state);
// Writes every row; the caller writes the window placement after them.
void SaveSettings(fw::Settings& settings, const CAppState& state);

// The face of both fonts on a first run, and of a font whose stored face is empty.
QString DefaultFontFace();
// The first-run sequence folder: "Tarvelle/sequences" in the user's data folder.
QString DefaultSequenceFolder();

// The main window's placement, stored after the table's rows as the platform's 44-byte placement record.
inline constexpr const char* kPlacementSection = "Window";
inline constexpr const char* kPlacementKey = "Position";
