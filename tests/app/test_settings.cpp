// Settings through whole runs of the program: first-run defaults, every value written and read back,
// corrupted values clamped, wrongly sized records replaced, the window placement rule.
#include "AppTestSupport.h"
#include "MainFrm.h"
#include "SettingsBytes.h"
#include "TarvelleApp.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

class SettingsRun : public testing::Test {
protected:
    void SetUp() override { ClearSettings(); }
    void TearDown() override {
        if (theApp.GetMainWnd())
            EndApp();
        ClearSettings();
    }
    static QVariant Stored(const QString& key) { return OpenSettings()->value(key); }
};

TEST_F(SettingsRun, FirstRunInstallsDefaultsAndWritesThemAtExit) {
    ASSERT_TRUE(StartApp());
    const QString folder = GetProgramFolder();
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_EQ(theApp.m_strSequenceDir, folder + "sequences");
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
    EndApp();

    EXPECT_EQ(Stored("Path/SequenceDir").toString(), folder + "sequences");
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
    EXPECT_EQ(Stored("Window/Position").toByteArray().size(), 44);
    // The file lives in the test's own folder, named after the product and the application.
    EXPECT_TRUE(QFile::exists(ConfigFolder() + "/Tarvelle/Tarvelle.conf"));
}

TEST_F(SettingsRun, EveryValueRoundTrips) {
    ASSERT_TRUE(StartApp());
    theApp.m_strSequenceDir = "/data/seqs";
    theApp.m_strCodonFile = "/data/codon, mine.txt";
    theApp.m_strEnzymeFile = "/data/enz.txt";
    theApp.m_strTransFacFile = "/data/tf.db";
    theApp.m_nGroupsPerLine = 5;
    theApp.GetPrintFormat() = PrintFormat{1, 0, 1, 0, 0, 0, 1, 25, 5};
    theApp.m_strPrintFace = "Liberation Mono";
    *theApp.m_pPrintFont = FontSettings{700, -16};
    theApp.m_strEditorFace = "DejaVu Sans Mono";
    *theApp.m_pEditorFont = FontSettings{700, 20};
    *theApp.m_pTransFacFormat = TransFacFormat{0, 1, 0, 1};
    theApp.m_nTransFacDisplay = 2;
    theApp.m_nHydrophobicityWindow = 7;
    theApp.m_nHydrophilicityWindow = 9;
    theApp.m_nAntigenicityWindow = 11;
    theApp.m_strHydrophilicResidues = "DEKR";
    AlignOptions align = DefaultAlignOptions();
    align.gapOpening = 15;
    align.gapExtension = 0.25f;
    align.conservedBackground = Rgb(1, 2, 3);
    theApp.GetAlignOptions() = align;
    EnzymeOptions enzyme = DefaultEnzymeOptions();
    enzyme.allEnzymes = 0;
    enzyme.selectedOnly = 1;
    enzyme.showUnique = 0;
    enzyme.showSelected = 1;
    theApp.GetEnzymeOptions() = enzyme;
    theApp.m_nUndoLevels = 0;
    theApp.m_nConversionOutput = 0;
    EndApp();

    // As stored: the records byte for byte.
    EXPECT_EQ(Stored("Format/Print").toByteArray(),
              Bytes({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 25, 0, 5, 0}));
    EXPECT_EQ(Stored("Font/Editor").toByteArray(), Bytes({0xBC, 0x02, 0, 0, 20, 0, 0, 0}));
    EXPECT_EQ(Stored("Font/Print").toByteArray(), Bytes({0xBC, 0x02, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Stored("Format/TransFac").toByteArray(), Bytes({0, 1, 0, 1}));
    EXPECT_EQ(Stored("Options/Enzyme").toByteArray(),
              Bytes({0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Stored("Path/Codon").toString(), "/data/codon, mine.txt");

    ASSERT_TRUE(StartApp());
    EXPECT_EQ(theApp.m_strSequenceDir, "/data/seqs");
    EXPECT_EQ(theApp.m_strCodonFile, "/data/codon, mine.txt");
    EXPECT_EQ(theApp.m_strEnzymeFile, "/data/enz.txt");
    EXPECT_EQ(theApp.m_strTransFacFile, "/data/tf.db");
    EXPECT_EQ(theApp.m_nGroupsPerLine, 5u);
    EXPECT_EQ(theApp.GetPrintFormat(), (PrintFormat{1, 0, 1, 0, 0, 0, 1, 25, 5}));
    EXPECT_EQ(theApp.m_strPrintFace, "Liberation Mono");
    EXPECT_EQ(*theApp.m_pPrintFont, (FontSettings{700, -16}));
    EXPECT_EQ(theApp.m_strEditorFace, "DejaVu Sans Mono");
    EXPECT_EQ(*theApp.m_pEditorFont, (FontSettings{700, 20}));
    EXPECT_EQ(*theApp.m_pTransFacFormat, (TransFacFormat{0, 1, 0, 1}));
    EXPECT_EQ(theApp.m_nTransFacDisplay, 2);
    EXPECT_EQ(theApp.m_nHydrophobicityWindow, 7u);
    EXPECT_EQ(theApp.m_nHydrophilicityWindow, 9u);
    EXPECT_EQ(theApp.m_nAntigenicityWindow, 11u);
    EXPECT_EQ(theApp.m_strHydrophilicResidues, "DEKR");
    EXPECT_EQ(theApp.GetAlignOptions(), align);
    EXPECT_EQ(theApp.GetEnzymeOptions(), enzyme);
    EXPECT_EQ(GetEnzymeFilterMask(), 0x2000 | 0x10000 | 0xECE);
    EXPECT_EQ(theApp.m_nUndoLevels, 0u);
    EXPECT_EQ(theApp.m_nConversionOutput, 0);
}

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
    const char* name;
    const char* key;
    QVariant stored;
    std::function<bool()> holds;
};

class CorruptedSetting : public SettingsRun, public testing::WithParamInterface<CorruptRow> {};

TEST_P(CorruptedSetting, IsClampedOrReplacedByItsDefault) {
    ASSERT_TRUE(StartApp());
    EndApp();
    OpenSettings()->setValue(GetParam().key, GetParam().stored);
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(GetParam().holds());
}

INSTANTIATE_TEST_SUITE_P(
    Values, CorruptedSetting,
    testing::Values(
        CorruptRow{"GroupsZero", "Options/NumberOfGroups", 0, [] { return theApp.m_nGroupsPerLine == 1; }},
        CorruptRow{"GroupsNegative", "Options/NumberOfGroups", -4, [] { return theApp.m_nGroupsPerLine == 1; }},
        CorruptRow{"GroupsHuge", "Options/NumberOfGroups", QString("99999999999"),
                   [] { return theApp.m_nGroupsPerLine == kMaxGroupsPerLine; }},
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
                   [] { return *theApp.m_pEditorFont == DefaultEditorFont(); }},
        // Weight 400, height INT_MIN: negating it for a pixel size would overflow.
        CorruptRow{"EditorFontHeightMin", "Font/Editor", Bytes({0x90, 0x01, 0, 0, 0, 0, 0, 0x80}),
                   [] { return *theApp.m_pEditorFont == DefaultEditorFont(); }},
        CorruptRow{"PrintFontHeightHuge", "Font/Print", Bytes({0x90, 0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}),
                   [] { return *theApp.m_pPrintFont == DefaultPrintFont(); }},
        CorruptRow{"AlignGapExtensionNaN", "Options/Align",
                   [] {
                       QByteArray b = DefaultAlignOptions().Encode();
                       b[44] = '\x00';
                       b[45] = '\x00';
                       b[46] = '\xC0';
                       b[47] = '\x7F'; // quiet NaN at offset 44
                       return b;
                   }(),
                   [] { return theApp.GetAlignOptions() == DefaultAlignOptions(); }},
        CorruptRow{"PrintFontLong", "Font/Print", QByteArray(9, '\x10'),
                   [] { return *theApp.m_pPrintFont == DefaultPrintFont(); }},
        CorruptRow{"TransFacShort", "Format/TransFac", QByteArray(3, '\0'),
                   [] { return *theApp.m_pTransFacFormat == DefaultTransFacFormat(); }},
        CorruptRow{"PrintBlockSizeZero", "Format/Print", Bytes({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                                1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0}),
                   [] { return theApp.GetPrintFormat().blockSize == 10 && theApp.GetPrintFormat().blockGap == 3; }}),
    [](const testing::TestParamInfo<CorruptRow>& info) { return std::string(info.param.name); });

TEST_F(SettingsRun, PlacementIsRestoredUnlessItTouchesTheTopLeftCorner) {
    ASSERT_TRUE(StartApp());
    theApp.GetMainWnd()->showNormal();
    theApp.GetMainWnd()->setGeometry(120, 90, 900, 650);
    EndApp();
    fw::WindowPlacement stored;
    ASSERT_TRUE(stored.Decode(Stored("Window/Position").toByteArray()));
    EXPECT_EQ(stored.length, 44);
    EXPECT_EQ(stored.left, 120);
    EXPECT_EQ(stored.top, 90);
    EXPECT_EQ(stored.right, 1020);
    EXPECT_EQ(stored.bottom, 740);

    ASSERT_TRUE(StartApp());
    EXPECT_EQ(theApp.GetMainWnd()->geometry(), QRect(120, 90, 900, 650));
    EndApp();

    // The same size saved against the left edge is not applied.
    stored.left = 0;
    OpenSettings()->setValue("Window/Position", stored.Encode());
    ASSERT_TRUE(StartApp());
    EXPECT_NE(theApp.GetMainWnd()->geometry().height(), 650);
}

TEST_F(SettingsRun, RecentFilesAreKept) {
    ASSERT_TRUE(StartApp({DataPath("short.fas")}));
    EndApp();
    EXPECT_TRUE(Stored("Recent File List/File1").toString().endsWith("/short.fas"));
    ASSERT_TRUE(StartApp());
    ASSERT_EQ(theApp.GetRecentFileEntries().size(), 1);
    EXPECT_TRUE(theApp.GetRecentFileEntries()[0].endsWith("/short.fas"));
}

} // namespace
