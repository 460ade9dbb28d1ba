// Settings through whole runs of the program: first-run defaults, every value written and read back,
// corrupted values clamped, wrongly sized records replaced, the window placement rule.
#include "AppTestSupport.h"
#include "MainFrm.h"
#include "SettingsBytes.h"
#include "SettingsTable.h"
#include "TarvelleApp.h"
#include "WindowPlacement.h"

#include <QDir>
#include <QFile>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Runs whole application sessions against a settings store that is cleared before and after each
// test. Each test inspects what was stored (through OpenSettings) and what theApp holds. Values
// reach the program through the settings table rows in a fixed order: start, SetThroughRow puts a
// sample into theApp, EndApp writes the store, and the next StartApp reads it back. Corrupted
// values are written straight into the store between two runs, and a per-row predicate checks what
// the next start made of them. Window placement tests encode a fw::WindowPlacement and check
// whether the next start applies it.
class SettingsRun : public testing::Test {
protected:
    void SetUp() override { ClearSettings(); }
    // A failed ASSERT can leave the application running, so it is ended here; settings are cleared
    // again so nothing carries into the next test.
    void TearDown() override {
        if (theApp.GetMainWnd())
            EndApp();
        ClearSettings();
    }
    // Each call opens the store afresh; an absent key gives an invalid QVariant, which the
    // first-run test uses to show that nothing was written early.
    static QVariant Stored(const QString& key) { return OpenSettings()->value(key); }
};

TEST_F(SettingsRun, FirstRunInstallsDefaultsAndWritesThemAtExit) {
    ASSERT_TRUE(StartApp());
    // The program folder ends with a slash, so the expected paths below are built by plain
    // concatenation.
    const QString folder = GetProgramFolder();
    EXPECT_TRUE(folder.endsWith('/'));
    // The sequence folder is the user's, never the program's, and is made on the first run (the samples
    // copied into it are checked with the real program, which has them beside it).
    const QString sequences = ConfigFolder() + "/data/Tarvelle/sequences";
    EXPECT_EQ(theApp.m_strSequenceDir, sequences);
    EXPECT_TRUE(QFileInfo(sequences).isDir());
    EXPECT_EQ(theApp.m_strCodonFile, folder + "Codon/default.txt");
    EXPECT_EQ(theApp.m_strEnzymeFile, folder + "Enzymes/default.txt");
    EXPECT_EQ(theApp.m_strTransFacFile, folder + "transfac.db");
    EXPECT_EQ(theApp.m_nGroupsPerLine, 8u);
    EXPECT_EQ(theApp.m_nUndoLevels, 10u);
    EXPECT_EQ(theApp.m_nHydrophobicityWindow, 5u);
    EXPECT_EQ(theApp.m_nHydrophilicityWindow, 5u);
    EXPECT_EQ(theApp.m_nAntigenicityWindow, 5u);
    EXPECT_EQ(theApp.m_nConversionOutput, 1);
    EXPECT_EQ(theApp.m_nTransFacDisplay, 0);
    EXPECT_EQ(theApp.m_strEditorFace, "Courier New");
    EXPECT_EQ(theApp.m_strPrintFace, "Courier New");
    EXPECT_EQ(theApp.m_strHydrophilicResidues, "GPSNDQEKR");
    EXPECT_EQ(theApp.GetAlignOptions().gapOpening, 10);
    EXPECT_FLOAT_EQ(theApp.GetAlignOptions().gapExtension, 0.1f);
    EXPECT_EQ(GetEnzymeFilterMask(), 0x5ECE);
    // Nothing is written before the end of the run.
    EXPECT_FALSE(Stored("Path/Codon").isValid());
    // Ending the run is what writes the values; every check below reads the store after exit.
    EndApp();

    EXPECT_EQ(Stored("Path/SequenceDir").toString(), sequences);
    EXPECT_EQ(Stored("Path/Codon").toString(), folder + "Codon/default.txt");
    EXPECT_EQ(Stored("Path/Enzyme").toString(), folder + "Enzymes/default.txt");
    EXPECT_EQ(Stored("Path/Transfac").toString(), folder + "transfac.db");
    EXPECT_EQ(Stored("Options/NumberOfGroups").toInt(), 8);
    EXPECT_EQ(Stored("Format/Print").toByteArray(), DefaultPrintFormatBytes());
    EXPECT_EQ(Stored("Font/PrintFace").toString(), "Courier New");
    EXPECT_EQ(Stored("Font/Print").toByteArray(), DefaultPrintFontBytes());
    EXPECT_EQ(Stored("Font/EditorFace").toString(), "Courier New");
    EXPECT_EQ(Stored("Font/Editor").toByteArray(), DefaultEditorFontBytes());
    EXPECT_EQ(Stored("Format/TransFac").toByteArray(), DefaultTransFacBytes());
    EXPECT_EQ(Stored("Options/TransFac").toInt(), 0);
    EXPECT_EQ(Stored("Options/Hydrophobicity").toInt(), 5);
    EXPECT_EQ(Stored("Options/Hydrophilicity").toInt(), 5);
    EXPECT_EQ(Stored("Options/Antigenicity").toInt(), 5);
    EXPECT_EQ(Stored("Options/HydrophilicResidues").toString(), "GPSNDQEKR");
    EXPECT_EQ(Stored("Options/Align").toByteArray(), DefaultAlignBytes());
    EXPECT_EQ(Stored("Options/Enzyme").toByteArray(), DefaultEnzymeBytes());
    EXPECT_EQ(Stored("Options/UndoLevels").toInt(), 10);
    EXPECT_EQ(Stored("Window/ConversionOutput").toInt(), 1);
    // The placement record is eleven 32-bit integers, 44 bytes, as the records tests lay out.
    EXPECT_EQ(Stored("Window/Position").toByteArray().size(), 44);
    // The file lives in the test's own folder, named after the product and the application.
    EXPECT_TRUE(QFile::exists(ConfigFolder() + "/Tarvelle/Tarvelle.conf"));
}

// A value for every row of the table, none of them its default, each within what its options page offers
// (some at the edge). Records are worked out by hand from their layouts.
struct StoredSample {
    // Section and key joined by a slash, the same form SampleOf builds from a row.
    const char* path;
    // A QByteArray for binary records; text or a number for everything else.
    QVariant value;
};

const std::vector<StoredSample>& Samples() {
    // A function-local static, built once, so the pointers SampleOf returns stay valid for the
    // whole run. The comma in the codon path and the non-ASCII letter in the enzyme path must both
    // come back unchanged.
    static const std::vector<StoredSample> samples = {
        {"Path/SequenceDir", QString("/data/seqs")},
        {"Path/Codon", QString("/data/codon, mine.txt")},
        {"Path/Enzyme", QString::fromUtf8("/data/enzymes \xc3\xa9/enz.txt")},
        {"Path/Transfac", QString("/data/tf.db")},
        {"Options/NumberOfGroups", 100},
        // Watson only, continuous, number to the right, blocks of 25 with gaps of 5.
        {"Format/Print",
         Bytes({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 25, 0, 5, 0})},
        {"Font/PrintFace", QString("Liberation Mono")},
        {"Font/Print", Bytes({0xBC, 0x02, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF})}, // 700, -16
        {"Font/EditorFace", QString("DejaVu Sans Mono")},
        {"Font/Editor", Bytes({0xBC, 0x02, 0, 0, 20, 0, 0, 0})}, // 700, 20
        {"Format/TransFac", Bytes({0, 1, 0, 1})},
        {"Options/TransFac", 2},
        {"Options/Hydrophobicity", 15},
        {"Options/Hydrophilicity", 3},
        {"Options/Antigenicity", 11},
        {"Options/HydrophilicResidues", QString("DEKR")},
        // Gap opening 15, gap extension 0.25 (0x3E800000), conserved background red 1, green 2, blue 3.
        {"Options/Align",
         Bytes({0x0F, 0, 0,    0,    0x28, 0, 0,    0, 3,    0, 0,    0, 1, 0, 0,    0, 1, 0, 0, 0, 0, 0,
                0,    0, 1,    0,    0,    0, 0x08, 0, 0,    0, 0x64, 0, 0, 0, 0x50, 0, 0, 0, 0, 0, 0, 0x3F,
                0,    0, 0x80, 0x3E, 0,    0, 0,    0, 0xFF, 0, 0xFF, 0, 0, 0, 0,    0, 1, 2, 3, 0})},
        // Selected enzymes only, every class, only selected enzymes shown.
        {"Options/Enzyme", Bytes({0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})},
        {"Options/UndoLevels", 0},
        {"Window/ConversionOutput", 0},
    };
    return samples;
}

// Linear search on Section/Key; returns null when a row has no sample, which the round-trip test
// reports with the row's member name.
const StoredSample* SampleOf(const SettingRow& row) {
    for (const StoredSample& sample : Samples()) {
        if (QString::fromLatin1(sample.path) == row.Section() + '/' + row.Key())
            return &sample;
    }
    return nullptr;
}

// Puts a sample into the application object through its row.
bool SetThroughRow(const SettingRow& row, const QVariant& value) {
    // Records go in as bytes; every other kind, numbers included, goes in as text, which a row may
    // refuse (see the undo row checks below).
    if (row.Kind() == SettingKind::Record)
        return row.SetBytes(theApp, value.toByteArray());
    return row.SetText(theApp, value.toString());
}

// The read-side mirror of SetThroughRow, comparing bytes for records and text otherwise.
bool ReadsBack(const SettingRow& row, const QVariant& value) {
    if (row.Kind() == SettingKind::Record)
        return row.Bytes(theApp) == value.toByteArray();
    return row.Text(theApp) == value.toString();
}

// The placement line depends on the window, not on the samples, so it is dropped to make two runs'
// files comparable. A file that cannot be opened gives an empty array.
QByteArray FileWithoutPlacement() {
    QFile file(ConfigFolder() + "/Tarvelle/Tarvelle.conf");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("Position="))
            kept += line + '\n';
    }
    return kept;
}

TEST_F(SettingsRun, EveryRowOfTheTableReadsBackWhatWasWrittenByteForByte) {
    ASSERT_TRUE(StartApp());
    // Every table row must have a sample, and each row must accept its sample, before the run ends
    // and writes them.
    for (const SettingRow* row : SettingsTable()) {
        const StoredSample* sample = SampleOf(*row);
        ASSERT_TRUE(sample) << "no sample for " << row->Member();
        ASSERT_TRUE(SetThroughRow(*row, sample->value)) << row->Member();
    }
    EndApp();

    // As stored: each value exactly the sample, the records byte for byte.
    for (const StoredSample& sample : Samples()) {
        const QVariant stored = Stored(sample.path);
        // Byte-array samples are compared byte for byte; numeric samples are compared as strings,
        // so 100 matches a stored "100".
        if (sample.value.typeId() == QMetaType::QByteArray)
            EXPECT_EQ(stored.toByteArray(), sample.value.toByteArray()) << sample.path;
        else
            EXPECT_EQ(stored.toString(), sample.value.toString()) << sample.path;
    }
    // Snapshot of the first run's file, compared after a second run that only reads and rewrites
    // it.
    const QByteArray written = FileWithoutPlacement();

    ASSERT_TRUE(StartApp());
    // Dereferencing SampleOf without a check relies on the first loop, which asserted that every
    // row has a sample.
    for (const SettingRow* row : SettingsTable())
        EXPECT_TRUE(ReadsBack(*row, SampleOf(*row)->value)) << row->Member();
    // What the program reads through the rows is what its users see under the members' names.
    EXPECT_EQ(theApp.m_strEnzymeFile, QString::fromUtf8("/data/enzymes \xc3\xa9/enz.txt"));
    EXPECT_EQ(theApp.GetPrintFormat(), (PrintFormat{1, 0, 1, 0, 0, 0, 1, 25, 5}));
    EXPECT_EQ(theApp.m_editorFont, (FontSettings{700, 20}));
    EXPECT_FLOAT_EQ(theApp.GetAlignOptions().gapExtension, 0.25f);
    EXPECT_EQ(theApp.GetAlignOptions().conservedBackground, Rgb(1, 2, 3));
    // selectedOnly gives 0x2000 and showSelected gives 0x10000; every class adds
    // 0x2|0x4|0x8|0x40|0x80|0x200|0x400|0x800 = 0xECE. allEnzymes and showUnique are 0 in the
    // sample, so 0x1000 and 0x4000 are absent.
    EXPECT_EQ(GetEnzymeFilterMask(), 0x2000 | 0x10000 | 0xECE);
    EXPECT_EQ(theApp.m_nGroupsPerLine, 100u);
    EXPECT_EQ(theApp.m_nUndoLevels, 0u);
    EndApp();
    // A second run writes the same file again, byte for byte.
    EXPECT_EQ(FileWithoutPlacement(), written);
}

// Each row has a unique key and member name, and both lookups return that same row.
// Window/Position is handled outside the table and m_nAlignCount is not bound, so both lookups
// give null.
TEST(SettingsTableRows, EachKeyAndMemberOnceAndBindable) {
    std::set<QString> keys;
    std::set<std::string> members;
    for (const SettingRow* row : SettingsTable()) {
        EXPECT_TRUE(keys.insert(row->Section() + '/' + row->Key()).second);
        EXPECT_TRUE(members.insert(row->Member()).second);
        EXPECT_EQ(FindSettingByMember(row->Member()), row);
        EXPECT_EQ(FindSetting(row->Section().toStdString(), row->Key().toStdString()), row);
    }
    // Twenty rows, one for each sample in Samples.
    EXPECT_EQ(keys.size(), 20u);
    EXPECT_EQ(FindSetting("Window", "Position"), nullptr);
    EXPECT_EQ(FindSettingByMember("m_nAlignCount"), nullptr);

    // An options page binds a control to a row: numbers by text within what the page offers.
    const SettingRow* undo = FindSettingByMember("m_nUndoLevels");
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->Upper(), 100);
    // This test has no fixture to reset theApp, so the member is saved here and restored below.
    const unsigned saved = theApp.m_nUndoLevels;
    EXPECT_TRUE(undo->SetText(theApp, "25"));
    EXPECT_EQ(theApp.m_nUndoLevels, 25u);
    EXPECT_EQ(undo->Text(theApp), "25");
    // 101 is over Upper's 100 and "ten" is not a number; both are refused and 25 stays.
    EXPECT_FALSE(undo->SetText(theApp, "101"));
    EXPECT_FALSE(undo->SetText(theApp, "ten"));
    EXPECT_EQ(theApp.m_nUndoLevels, 25u);
    theApp.m_nUndoLevels = saved;
    EXPECT_EQ(FindSetting("Font", "PrintFace")->DefaultText(), "Courier New");
    EXPECT_EQ(settings::kEditorFont.DefaultBytes(), DefaultEditorFontBytes());
}

TEST_F(SettingsRun, StoredSequenceFolderIsKeptAsItIs) {
    // With the default sequence folder removed, the check at 393 shows that a start with a stored
    // folder does not create one.
    QDir(ConfigFolder() + "/data/Tarvelle").removeRecursively();
    {
        auto s = OpenSettings();
        // A non-empty codon path keeps this from counting as a first run; the next test shows that
        // an empty one does.
        s->setValue("Path/Codon", "/data/codon.txt");
        s->setValue("Path/SequenceDir", "/no/such/folder");
    }
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(theApp.m_strSequenceDir, "/no/such/folder");
    EXPECT_FALSE(QFileInfo::exists("/no/such/folder"));
    EXPECT_FALSE(QFileInfo::exists(ConfigFolder() + "/data/Tarvelle/sequences"));
    EndApp();
    EXPECT_EQ(Stored("Path/SequenceDir").toString(), "/no/such/folder");
}

// With an empty codon path, the stored groups (3) and residues ("K") are ignored, the defaults are
// installed, and the defaults are what get written at exit.
TEST_F(SettingsRun, EmptyCodonPathIsAFirstRun) {
    {
        auto s = OpenSettings();
        s->setValue("Path/Codon", "");
        s->setValue("Options/NumberOfGroups", 3);
        s->setValue("Options/HydrophilicResidues", "K");
    }
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(theApp.m_nGroupsPerLine, 8u);
    EXPECT_EQ(theApp.m_strHydrophilicResidues, "GPSNDQEKR");
    EXPECT_EQ(theApp.m_strCodonFile, GetProgramFolder() + "Codon/default.txt");
    EndApp();
    EXPECT_EQ(Stored("Options/NumberOfGroups").toInt(), 8);
}

// Only the align record is removed, so only it falls back to its defaults; the groups value of 6
// from the previous run survives.
TEST_F(SettingsRun, MissingAlignRecordAloneGivesTheAlignmentDefaults) {
    ASSERT_TRUE(StartApp());
    theApp.GetAlignOptions().gapOpening = 33;
    theApp.m_nGroupsPerLine = 6;
    EndApp();
    OpenSettings()->remove("Options/Align");
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(theApp.GetAlignOptions(), DefaultAlignOptions());
    EXPECT_EQ(theApp.m_nGroupsPerLine, 6u);
}

// A value stored by hand (or by a broken writer), and what the program makes of it.
struct CorruptRow {
    // Test name shown by the parameter name generator.
    const char* name;
    // Store path the raw value is written under.
    const char* key;
    QVariant stored;
    // Checked against theApp after the restart.
    std::function<bool()> holds;
};

class CorruptedSetting : public SettingsRun, public testing::WithParamInterface<CorruptRow> {};

// A first full run writes every value, so after the one key is overwritten it is the only value
// that differs.
TEST_P(CorruptedSetting, IsClampedOrReplacedByItsDefault) {
    ASSERT_TRUE(StartApp());
    EndApp();
    OpenSettings()->setValue(GetParam().key, GetParam().stored);
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(GetParam().holds());
}

// The rows show the rules. Zero and negative counts and window sizes clamp to 1, and undo levels
// clamp to 0. Numbers past the upper bound, or text that is not a number, give the default.
// Wrongly sized records, and some bad fields such as a NaN gap extension, give the record's
// default. Other bad fields, such as a huge gap opening or a block gap, are replaced alone and the
// rest of the record is kept.
INSTANTIATE_TEST_SUITE_P(
    Values, CorruptedSetting,
    testing::Values(
        CorruptRow{"GroupsZero", "Options/NumberOfGroups", 0, [] { return theApp.m_nGroupsPerLine == 1; }},
        CorruptRow{"GroupsNegative", "Options/NumberOfGroups", -4, [] { return theApp.m_nGroupsPerLine == 1; }},
        CorruptRow{"GroupsHuge", "Options/NumberOfGroups", QString("99999999999"),
                   [] { return theApp.m_nGroupsPerLine == 8; }},
        CorruptRow{"GroupsAtTheBound", "Options/NumberOfGroups", 100,
                   [] { return theApp.m_nGroupsPerLine == kMaxGroupsPerLine; }},
        // Past what the options pages offer: the default.
        CorruptRow{"HydrophobicityAllOnes", "Options/Hydrophobicity", QString("4294967295"),
                   [] { return theApp.m_nHydrophobicityWindow == 5; }},
        CorruptRow{"AntigenicitySixteen", "Options/Antigenicity", 16, [] { return theApp.m_nAntigenicityWindow == 5; }},
        CorruptRow{"UndoAllOnes", "Options/UndoLevels", QString("4294967295"),
                   [] { return theApp.m_nUndoLevels == 10; }},
        CorruptRow{"UndoAtTheBound", "Options/UndoLevels", 100, [] { return theApp.m_nUndoLevels == 100; }},
        CorruptRow{"ConversionOutputTwo", "Window/ConversionOutput", 2, [] { return theApp.m_nConversionOutput == 1; }},
        CorruptRow{"TransFacDisplayThree", "Options/TransFac", 3, [] { return theApp.m_nTransFacDisplay == 0; }},
        // Weight 400, height 1000 pixels.
        CorruptRow{"EditorFont1000Pixels", "Font/Editor", Bytes({0x90, 0x01, 0, 0, 0xE8, 0x03, 0, 0}),
                   [] { return theApp.m_editorFont == DefaultEditorFont(); }},
        // Bold, height -64 (48 points at 96 dots per inch): kept.
        CorruptRow{"PrintFont48Points", "Font/Print", Bytes({0xBC, 0x02, 0, 0, 0xC0, 0xFF, 0xFF, 0xFF}),
                   [] {
                       // A height of -64 is within range, so the stored font is kept as it is.
                       return theApp.m_printFont == FontSettings{700, -64};
                   }},
        // Blocks of 10 with a gap of 65535: the gap's default, the rest kept.
        CorruptRow{"PrintBlockGapAllOnes", "Format/Print",
                   Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  0, 0,    0,
                          1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0xFF, 0xFF}),
                   [] {
                       // Only blockGap drops to its default of 2; watsonOnly and watsonAndCrick
                       // keep their stored 1 and 0, which shows the rest of the record was kept.
                       return theApp.GetPrintFormat().blockGap == 2 && theApp.GetPrintFormat().watsonOnly == 1 &&
                              theApp.GetPrintFormat().watsonAndCrick == 0;
                   }},
        // Gap opening 562796348 (0x218B8A3C): its default; the other fields as stored.
        CorruptRow{
            "AlignGapOpeningHuge", "Options/Align",
            [] {
                // Starts from the default encoding. Bytes 0 to 3 are gap opening in little-endian
                // order and byte 4 starts delay divergent, the offsets the records tests fix.
                QByteArray b = DefaultAlignOptions().Encode();
                b[0] = '\x3C';
                b[1] = '\x8A';
                b[2] = '\x8B';
                b[3] = '\x21';
                b[4] = '\x05'; // delay divergent 5
                return b;
            }(),
            [] { return theApp.GetAlignOptions().gapOpening == 10 && theApp.GetAlignOptions().delayDivergent == 5; }},
        // What the alignment pages store beyond their labels' advice comes back: gap extension 12, gap
        // separation distance 500, the automatic colour.
        CorruptRow{"AlignPagesValuesBeyondTheirLabels", "Options/Align",
                   [] {
                       // Gap extension 12 and separation distance 500 are over what the pages'
                       // labels suggest, yet still accepted.
                       AlignOptions o = DefaultAlignOptions();
                       o.gapExtension = 12.0f;
                       o.gapSeparationDistance = 500;
                       o.identicalBackground = 0xFF000000u;
                       o.conservedForeground = 0xFF000000u;
                       return o.Encode();
                   }(),
                   [] {
                       // The raised fields come back as stored. A top byte of 0xFF is kept in a
                       // colour here, while 0x01 in the AlignColourTopByte row is not.
                       const AlignOptions& o = theApp.GetAlignOptions();
                       return o.gapExtension == 12.0f && o.gapSeparationDistance == 500 &&
                              o.identicalBackground == 0xFF000000u && o.conservedForeground == 0xFF000000u &&
                              o.gapOpening == DefaultAlignOptions().gapOpening;
                   }},
        CorruptRow{"AlignNegativeGapExtensionKept", "Options/Align",
                   [] {
                       // Gap extension has no lower bound: a negative value is stored and read
                       // back as it is.
                       AlignOptions o = DefaultAlignOptions();
                       o.gapExtension = -1.5f;
                       return o.Encode();
                   }(),
                   [] { return theApp.GetAlignOptions().gapExtension == -1.5f; }},
        // A colour with its top byte set other than automatic is no colour reference.
        CorruptRow{
            "AlignColourTopByte", "Options/Align",
            [] {
                // Only this colour field falls back to its default; the row's check looks at that
                // field alone.
                AlignOptions o = DefaultAlignOptions();
                o.identicalForeground = 0x01000000u;
                return o.Encode();
            }(),
            [] { return theApp.GetAlignOptions().identicalForeground == DefaultAlignOptions().identicalForeground; }},
        CorruptRow{"GroupsNotANumber", "Options/NumberOfGroups", QString("eight"),
                   [] { return theApp.m_nGroupsPerLine == 8; }},
        CorruptRow{"HydrophobicityZero", "Options/Hydrophobicity", 0,
                   [] { return theApp.m_nHydrophobicityWindow == 1; }},
        CorruptRow{"HydrophilicityNegative", "Options/Hydrophilicity", -3,
                   [] { return theApp.m_nHydrophilicityWindow == 1; }},
        CorruptRow{"AntigenicityZero", "Options/Antigenicity", 0, [] { return theApp.m_nAntigenicityWindow == 1; }},
        CorruptRow{"UndoNegative", "Options/UndoLevels", -5, [] { return theApp.m_nUndoLevels == 0; }},
        CorruptRow{"AlignShort", "Options/Align", QByteArray(63, '\x01'),
                   [] { return theApp.GetAlignOptions() == DefaultAlignOptions(); }},
        CorruptRow{"AlignAsText", "Options/Align", QString("gap 10"),
                   [] { return theApp.GetAlignOptions() == DefaultAlignOptions(); }},
        CorruptRow{"EnzymeLong", "Options/Enzyme", QByteArray(25, '\0'),
                   [] { return GetEnzymeFilterMask() == 0x5ECE; }},
        CorruptRow{"EditorFontShort", "Font/Editor", QByteArray(4, '\x10'),
                   [] { return theApp.m_editorFont == DefaultEditorFont(); }},
        // Weight 400, height INT_MIN: negating it for a pixel size would overflow.
        CorruptRow{"EditorFontHeightMin", "Font/Editor", Bytes({0x90, 0x01, 0, 0, 0, 0, 0, 0x80}),
                   [] { return theApp.m_editorFont == DefaultEditorFont(); }},
        CorruptRow{"PrintFontHeightHuge", "Font/Print", Bytes({0x90, 0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}),
                   [] { return theApp.m_printFont == DefaultPrintFont(); }},
        CorruptRow{"AlignGapExtensionNaN", "Options/Align",
                   [] {
                       // Bytes 44 to 47 hold gapExtension (see the records offsets test). A NaN
                       // there resets the whole record, unlike the huge gap opening, which resets
                       // only its own field.
                       QByteArray b = DefaultAlignOptions().Encode();
                       b[44] = '\x00';
                       b[45] = '\x00';
                       b[46] = '\xC0';
                       b[47] = '\x7F'; // quiet NaN at offset 44
                       return b;
                   }(),
                   [] { return theApp.GetAlignOptions() == DefaultAlignOptions(); }},
        CorruptRow{"PrintFontLong", "Font/Print", QByteArray(9, '\x10'),
                   [] { return theApp.m_printFont == DefaultPrintFont(); }},
        CorruptRow{"TransFacShort", "Format/TransFac", QByteArray(3, '\0'),
                   [] { return theApp.m_transFacFormat == DefaultTransFacFormat(); }},
        CorruptRow{"PrintBlockSizeZero", "Format/Print", Bytes({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                                1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0}),
                   [] { return theApp.GetPrintFormat().blockSize == 10 && theApp.GetPrintFormat().blockGap == 3; }}),
    [](const testing::TestParamInfo<CorruptRow>& info) { return std::string(info.param.name); });

// The stored placement keeps edges, not sizes: right 12 + 780 = 792 and bottom 90 + 450 = 540.
TEST_F(SettingsRun, PlacementIsRestoredUnlessItTouchesTheTopLeftCorner) {
    ASSERT_TRUE(StartApp());
    // The window is put in its normal state first, so setGeometry sets the rectangle that is saved
    // at exit.
    theApp.GetMainWnd()->showNormal();
    theApp.GetMainWnd()->setGeometry(12, 90, 780, 450);
    EndApp();
    fw::WindowPlacement stored;
    ASSERT_TRUE(stored.Decode(Stored("Window/Position").toByteArray()));
    EXPECT_EQ(stored.length, 44);
    EXPECT_EQ(stored.left, 12);
    EXPECT_EQ(stored.top, 90);
    EXPECT_EQ(stored.right, 792);
    EXPECT_EQ(stored.bottom, 540);

    ASSERT_TRUE(StartApp());
    EXPECT_EQ(theApp.GetMainWnd()->geometry(), QRect(12, 90, 780, 450));
    EndApp();

    // The same size saved against the left edge is not applied.
    stored.left = 0;
    OpenSettings()->setValue("Window/Position", stored.Encode());
    ASSERT_TRUE(StartApp());
    EXPECT_NE(theApp.GetMainWnd()->geometry().height(), 450);
}

// Stored placements that no screen can show (the offscreen screen's available area is 800 by 800).
struct PlacementRow {
    const char* name;
    // Window edges as stored in the placement record.
    std::int32_t left, top, right, bottom;
    // Whether the next start should apply the rectangle exactly.
    bool applied;
};

class StoredPlacement : public SettingsRun, public testing::WithParamInterface<PlacementRow> {};

// A fresh run's geometry is recorded first; a refused placement must keep that size and still
// overlap the 800 by 800 area.
TEST_P(StoredPlacement, IsAppliedOnlyWhenItMeetsAndFitsTheScreen) {
    const PlacementRow& row = GetParam();
    ASSERT_TRUE(StartApp());
    const QRect defaultPlace = theApp.GetMainWnd()->geometry();
    EndApp();
    fw::WindowPlacement stored;
    // The comma operator chains four assignments into one statement.
    stored.left = row.left, stored.top = row.top, stored.right = row.right, stored.bottom = row.bottom;
    OpenSettings()->setValue("Window/Position", stored.Encode());
    ASSERT_TRUE(StartApp());
    // Edges become a QRect: Fits (10,40)-(790,540) gives 780 by 500 at (10,40).
    const QRect rect(row.left, row.top, row.right - row.left, row.bottom - row.top);
    if (row.applied) {
        EXPECT_EQ(theApp.GetMainWnd()->geometry(), rect);
    } else {
        EXPECT_EQ(theApp.GetMainWnd()->geometry().size(), defaultPlace.size());
        EXPECT_TRUE(theApp.GetMainWnd()->geometry().intersects(QRect(0, 0, 800, 800)));
    }
    // Written back at exit as the window really stands, so the fault does not survive the next start.
    EndApp();
    // A refused placement must not be written back as it was stored, so the record read here has a
    // width within 800 and a right edge past 0.
    ASSERT_TRUE(stored.Decode(Stored("Window/Position").toByteArray()));
    EXPECT_LE(stored.right - stored.left, 800);
    EXPECT_GT(stored.right, 0);
}

// PartlyOnScreen (780 by 500 from 500,500) overlaps the screen and fits, so it is applied.
// WiderThanTheScreen is 890 wide, and PastTheRightEdge starts at x 900, so neither is applied.
INSTANTIATE_TEST_SUITE_P(Rows, StoredPlacement,
                         testing::Values(PlacementRow{"Fits", 10, 40, 790, 540, true},
                                         PlacementRow{"FarOffScreen", -31072, -31072, -30472, -30572, false},
                                         PlacementRow{"PastTheRightEdge", 900, 100, 1500, 500, false},
                                         PlacementRow{"Huge", 1, 1, 32767, 32767, false},
                                         PlacementRow{"WiderThanTheScreen", 10, 10, 900, 500, false},
                                         PlacementRow{"PartlyOnScreen", 500, 500, 1280, 1000, true}),
                         [](const testing::TestParamInfo<PlacementRow>& info) { return std::string(info.param.name); });

TEST_F(SettingsRun, RecentFilesAreKept) {
    // A file passed at start is opened and joins the recent list, which is stored under File1 and
    // read back as a single entry by the next run.
    ASSERT_TRUE(StartApp({DataPath("short.fas")}));
    EndApp();
    EXPECT_TRUE(Stored("Recent File List/File1").toString().endsWith("/short.fas"));
    ASSERT_TRUE(StartApp());
    ASSERT_EQ(theApp.GetRecentFileEntries().size(), 1);
    EXPECT_TRUE(theApp.GetRecentFileEntries()[0].endsWith("/short.fas"));
}

} // namespace
