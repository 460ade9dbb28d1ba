// Options > Analysis and the restriction sheet's "Analysis options" page worked as a user works them: the
// codon folder listing, the output choice, the profile windows and their effect, and the enzyme page's
// enabling and whole-set rules with the bytes it stores.
#include "test_options_fixture.h"

#include "AnalysisOptionsPage.h"
#include "AnalysisOptionsSheet.h"
#include "FileDialog.h"
#include "OptionsIds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace optionstest;

namespace {

// Fixture that opens Options > Analysis through RunSheet; Write creates a small file and fails the
// test if the file cannot be opened for writing.
class AnalysisOptions : public OptionsTest {
protected:
    static int Run(const std::function<void(fw::PropertySheet&)>& work) { return RunSheet(ID_OPTIONS_ANALYSIS, work); }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// With the codon file set to the default table, the sheet shows only its file name, the new-window
// output and window 5; showing every page and pressing OK must store those same values back.
TEST_F(AnalysisOptions, DefaultsComeBackUnchanged) {
    theApp.m_strCodonFile = QStringLiteral(TARVELLE_DATA_DIR "/Codon/default.txt");
    const QString codon = theApp.m_strCodonFile;
    Run([](fw::PropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Analysis Options");
        EXPECT_EQ(Item<CEditList>(sheet, IDC_CODON_FILE)->Text(), "default.txt");
        sheet.SetActivePage(1);
        EXPECT_TRUE(Checked(sheet, IDC_OUTPUT_NEW_WINDOW));
        sheet.SetActivePage(2);
        EXPECT_EQ(ListText(sheet, IDC_PROFILE_HYDROPHOBICITY), "5");
        VisitAllAndOK(sheet);
    });
    EXPECT_EQ(theApp.m_strCodonFile, codon);
    EXPECT_EQ(theApp.m_nConversionOutput, 1);
    EXPECT_EQ(theApp.m_nHydrophobicityWindow, 5u);
}

// A typed folder lists its files, read-only included, without the hidden file or the subfolder.
// Choosing the first and pressing OK stores its full path without changing the working directory,
// and a new DNA document then reads that table.
TEST_F(AnalysisOptions, ATypedFolderListsItsFilesAndANewDocumentReadsTheChosenTable) {
    QTemporaryDir dir;
    QFile::copy(QStringLiteral(TARVELLE_DATA_DIR "/Codon/default.txt"), dir.filePath("alanine.txt"));
    // The same table with GGG read as Ala.
    QFile original(QStringLiteral(TARVELLE_DATA_DIR "/Codon/default.txt"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray text = original.readAll();
    // Only the GGG row changes, so the later check of the document's code[0] against 'A' shows
    // which table the document read.
    text.replace("Gly     GGG", "Ala     GGG");
    Write(dir.filePath("alanine.txt"), text);
    Write(dir.filePath("readonly.txt"), "x");
    QFile::setPermissions(dir.filePath("readonly.txt"), QFileDevice::ReadOwner);
    Write(dir.filePath(".hidden"), "x");
    QDir(dir.path()).mkdir("sub");
    // Recorded to show that listing the typed folder leaves the working directory as it was.
    const QString before = QDir::currentPath();

    Run([&](fw::PropertySheet& sheet) {
        Type(sheet, IDC_CODON_FOLDER, dir.path());
        EXPECT_EQ(Item<CEditList>(sheet, IDC_CODON_FILE)->Items(), QStringList({"alanine.txt", "readonly.txt"}));
        Item<CEditList>(sheet, IDC_CODON_FILE)->SetCurrentIndex(0);
        sheet.PressOK();
    });
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(theApp.m_strCodonFile, dir.filePath("alanine.txt"));
    ASSERT_TRUE(Router().Execute(ID_FILE_NEW_DNA));
    EXPECT_EQ(Doc()->GetCodonTable().code[0], 'A');

    // A name no file has keeps the table.
    Run([&](fw::PropertySheet& sheet) {
        Item<CEditList>(sheet, IDC_CODON_FILE)->SetText("missing.txt");
        sheet.PressOK();
    });
    EXPECT_EQ(theApp.m_strCodonFile, dir.filePath("alanine.txt"));
}

// A click on a table in the list chooses it, as the keys do, and OK stores it.
TEST_F(AnalysisOptions, AClickedCodonTableIsChosenAndStored) {
    // Three copies give the list items to click; the stored file is the first, shown by its name
    // alone.
    QTemporaryDir dir;
    for (const char* name : {"first.txt", "second.txt", "third.txt"})
        QFile::copy(QStringLiteral(TARVELLE_DATA_DIR "/Codon/default.txt"), dir.filePath(name));
    theApp.m_strCodonFile = dir.filePath("first.txt");
    Run([](fw::PropertySheet& sheet) {
        CEditList* files = Item<CEditList>(sheet, IDC_CODON_FILE);
        EXPECT_EQ(files->Text(), "first.txt");
        ClickItem(files, "third.txt");
        EXPECT_EQ(files->Text(), "third.txt");
        sheet.PressOK();
    });
    EXPECT_EQ(theApp.m_strCodonFile, dir.filePath("third.txt"));
}

TEST_F(AnalysisOptions, BrowseOpensOnTheFolderAndListsTheChosenOne) {
    QTemporaryDir dir;
    Write(dir.filePath("table.txt"), "x");
    QString asked;
    // Records the folder the dialog opens on and answers with the temporary folder, accepting only
    // a request to pick a folder; Cancel afterwards shows that the listing came from the browse
    // alone.
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest& request, QString& folder) {
        asked = request.folder;
        folder = dir.path();
        return request.pickFolder;
    });
    const QString folder = QFileInfo(theApp.m_strCodonFile).path();
    Run([](fw::PropertySheet& sheet) {
        Click(sheet, IDC_CODON_BROWSE);
        EXPECT_EQ(Item<CEditList>(sheet, IDC_CODON_FILE)->Items(), QStringList({"table.txt"}));
        sheet.PressCancel();
    });
    // Replaces the responder that holds references to this test's locals with one that refuses
    // every request.
    fw::FileDialog::SetResponder([](const fw::FileDialogRequest&, QString&) { return false; });
    EXPECT_EQ(asked, folder);
}

// The unmatched hydrophilicity window 4 shows no choice and is kept on OK, while the Replace
// output stores 0 and the chosen hydrophobicity window stores 11.
TEST_F(AnalysisOptions, ProfileWindowsAndTheirEffectOnTheCommand) {
    theApp.m_nHydrophilicityWindow = 4; // no item begins with it: kept on OK
    Run([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(1);
        Click(sheet, IDC_OUTPUT_REPLACE);
        sheet.SetActivePage(2);
        QComboBox* list = Item<QComboBox>(sheet, IDC_PROFILE_HYDROPHOBICITY);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        // The items are in text order, which puts "11" before "3".
        EXPECT_EQ(items, QStringList({"11", "13", "15", "3", "5", "7", "9"}));
        EXPECT_EQ(Item<QComboBox>(sheet, IDC_PROFILE_HYDROPHILICITY)->currentIndex(), -1);
        Choose(sheet, IDC_PROFILE_HYDROPHOBICITY, "11");
        sheet.PressOK();
    });
    EXPECT_EQ(theApp.m_nConversionOutput, 0);
    EXPECT_EQ(theApp.m_nHydrophobicityWindow, 11u);
    EXPECT_EQ(theApp.m_nHydrophilicityWindow, 4u);
    // A stored 1 shows "11", the first item beginning with it.
    theApp.m_nAntigenicityWindow = 1;
    Run([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(2);
        EXPECT_EQ(ListText(sheet, IDC_PROFILE_ANTIGENICITY), "11");
        sheet.PressCancel();
    });
    // With window 11, an 11-residue protein leaves the hydrophobicity command disabled and a
    // 12-residue one enables it: the sequence must be longer than the window.
    ASSERT_TRUE(Router().Execute(ID_FILE_NEW_PROTEIN));
    Load(std::string(11, 'A'), 'P');
    EXPECT_FALSE(Doc()->IsCommandEnabled(ID_ANALYZE_HYDROPHOBICITY));
    Load(std::string(12, 'A'), 'P');
    EXPECT_TRUE(Doc()->IsCommandEnabled(ID_ANALYZE_HYDROPHOBICITY));
}

// ---- "Analysis options" (the restriction sheet's page) ------------------------------------------------------

class EnzymePage : public OptionsTest {
protected:
    // Shows the page alone in a sheet; work gets the sheet.
    static void Run(const std::function<void(fw::PropertySheet&)>& work) {
        // The page runs inside a sheet of its own; the responder runs work while the sheet is
        // modal and is cleared after DoModal, so later sheets open without it.
        CAnalysisOptionsPropertyPage page;
        fw::PropertySheet sheet(QStringLiteral("Restriction Enzymes"));
        sheet.AddPage(&page);
        fw::PropertySheet::SetResponder([&](fw::PropertySheet& open) { work(open); });
        sheet.DoModal();
        fw::PropertySheet::SetResponder({});
    }
    // The eight class boxes, in the order that EnabledBoxes and CheckedBoxes write their digits
    // after the whole-set letter.
    static constexpr int kClasses[8] = {
        IDC_ENZYMES_5_OVERHANG, IDC_ENZYMES_3_OVERHANG, IDC_ENZYMES_BLUNT,       IDC_ENZYMES_4BP,
        IDC_ENZYMES_6BP,        IDC_ENZYMES_8BP,        IDC_ENZYMES_PALINDROMIC, IDC_ENZYMES_CLEAVES_OUTSIDE};
    // Upper-case W when the whole-set box is enabled, then one digit per class; "W11111101" means
    // every box is enabled but the seventh, Palindromic sites.
    static std::string EnabledBoxes(fw::PropertySheet& sheet) {
        std::string s = Enabled(sheet, IDC_ENZYMES_WHOLE_SET) ? "W" : "w";
        for (int id : kClasses)
            s += Enabled(sheet, id) ? '1' : '0';
        return s;
    }
    static std::string CheckedBoxes(fw::PropertySheet& sheet) {
        std::string s = Checked(sheet, IDC_ENZYMES_WHOLE_SET) ? "W" : "w";
        for (int id : kClasses)
            s += Checked(sheet, id) ? '1' : '0';
        return s;
    }
};

// Defaults check All, every box and Show unique; OK must leave the encoded enzyme options byte for
// byte as before.
TEST_F(EnzymePage, DefaultsShowAllAndStoreBackByteForByte) {
    const QByteArray before = theApp.GetEnzymeOptions().Encode();
    Run([](fw::PropertySheet& sheet) {
        EXPECT_TRUE(Checked(sheet, IDC_ENZYMES_ALL));
        EXPECT_EQ(CheckedBoxes(sheet), "W11111111");
        EXPECT_EQ(EnabledBoxes(sheet), "W11111111");
        EXPECT_TRUE(Checked(sheet, IDC_MAP_SHOW_UNIQUE));
        sheet.PressOK();
    });
    EXPECT_EQ(theApp.GetEnzymeOptions().Encode(), before);
}

// Unchecking 4 bp unchecks the whole set. When Palindromic sites is the last checked class its box
// is disabled, so the last class cannot be cleared; checking another class enables it again.
// Checking the whole set checks all eight, and unchecking it leaves them checked.
TEST_F(EnzymePage, ClassBoxesAndTheWholeSet) {
    Run([](fw::PropertySheet& sheet) {
        Click(sheet, IDC_ENZYMES_4BP);
        EXPECT_EQ(CheckedBoxes(sheet), "w11101111");
        // Down to "Palindromic sites" alone: it is the one disabled box.
        for (int id : kClasses)
            if (id != IDC_ENZYMES_PALINDROMIC && id != IDC_ENZYMES_4BP)
                Click(sheet, id);
        EXPECT_EQ(CheckedBoxes(sheet), "w00000010");
        EXPECT_EQ(EnabledBoxes(sheet), "W11111101");
        Click(sheet, IDC_ENZYMES_6BP);
        EXPECT_EQ(EnabledBoxes(sheet), "W11111111");
        // Only "5' overhang" left, then the whole set checks all eight.
        Click(sheet, IDC_ENZYMES_6BP);
        Click(sheet, IDC_ENZYMES_5_OVERHANG);
        Click(sheet, IDC_ENZYMES_PALINDROMIC);
        EXPECT_EQ(CheckedBoxes(sheet), "w10000000");
        Click(sheet, IDC_ENZYMES_WHOLE_SET);
        EXPECT_EQ(CheckedBoxes(sheet), "W11111111");
        EXPECT_EQ(EnabledBoxes(sheet), "W11111111");
        // Unchecking the whole set leaves the classes.
        Click(sheet, IDC_ENZYMES_WHOLE_SET);
        EXPECT_EQ(CheckedBoxes(sheet), "w11111111");
        sheet.PressCancel();
    });
}

// With neither All nor Selected set, no radio button is checked; after the map choice and the 8 bp
// click, bytes 0, 1 and 8 stay 0 and the three int32 values from offset 12 read 0, 1, 0.
TEST_F(EnzymePage, ChoicesStoreTheirBytesAndNoChoiceStoresZero) {
    EnzymeOptions& options = theApp.GetEnzymeOptions();
    options.allEnzymes = options.selectedOnly = 0;
    Run([](fw::PropertySheet& sheet) {
        EXPECT_FALSE(Checked(sheet, IDC_ENZYMES_ALL));
        EXPECT_FALSE(Checked(sheet, IDC_ENZYMES_SELECTED));
        Click(sheet, IDC_MAP_SHOW_UNIQUE_AND_SELECTED);
        Click(sheet, IDC_ENZYMES_8BP);
        sheet.PressOK();
    });
    const QByteArray bytes = options.Encode();
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[2], 0); // unchecking a class unchecks the whole set
    const std::int32_t* ints = reinterpret_cast<const std::int32_t*>(bytes.constData() + 12);
    EXPECT_EQ(std::vector<std::int32_t>(ints, ints + 3), (std::vector<std::int32_t>{0, 1, 0}));
    // Choosing Selected and then clicking a class box keeps Selected checked, so OK stores
    // selectedOnly 1 and allEnzymes 0.
    Run([](fw::PropertySheet& sheet) {
        Click(sheet, IDC_ENZYMES_SELECTED);
        Click(sheet, IDC_ENZYMES_3_OVERHANG); // the radio choice survives the refresh of a box click
        EXPECT_TRUE(Checked(sheet, IDC_ENZYMES_SELECTED));
        sheet.PressOK();
    });
    EXPECT_EQ(options.selectedOnly, 1);
    EXPECT_EQ(options.allEnzymes, 0);
}

} // namespace
