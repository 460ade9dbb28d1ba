// Analyze > Properties > Physicochemical from the editor: the DNA/RNA and protein dialogs read by control id.
// Expected texts are worked out by hand from the formulas (weights 325 and 650 per letter, absorbance from the
// nearest-neighbour extinction coefficient) and agree with the engine's calculator tests.
#include "test_editing_fixture.h"

#include "HelixParamsDlg.h"
#include "ProteinPropertiesDlg.h"
#include "ResourceIds.h"
#include "engine/ToolSupport.h"

#include <QLabel>
#include <QLocale>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <locale>
#include <map>
#include <sstream>

using namespace edittest;

namespace {

using Texts = std::map<int, QString>;

// One parameterised case: name becomes the test name suffix, text is loaded with the type letter,
// and expected maps each control id to its exact text; only the controls listed are read, so a
// case checks just what it names.
struct DialogCase {
    const char* name;
    std::string text;
    char type;
    Texts expected;
};

// The micro sign, expected only in the Dna101 molar values, where the unit switches from mM to µM.
const QString kMu = QString(QChar(0x03BC));
const QString kDegree = QString(QChar(0x00B0)) + "C";

// Concatenates unit times times; zero or a negative count gives an empty string, and
// Repeat("ACGTACGTAC", 10) + "A" gives the 101 letters of Dna101.
std::string Repeat(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

// Worked examples: Dna3 weighs 3 × 325 = 975 Da single and 3 × 650 = 1950, shown as 1.95 kDa,
// double; Dna20 gives 20 × 325 = 6500 (6.50 kDa) and 13000 (13.00 kDa); RNA cases expect "-" for
// every double-strand and melting field.
std::vector<DialogCase> Cases() {
    return {
        {"Dna20",
         "ACGTACGTACGTACGTACGT",
         'D',
         {{IDC_HELIX_COUNT_G, "5 nucleotides"},
          {IDC_HELIX_COUNT_A, "5 nucleotides"},
          {IDC_HELIX_LABEL_TU, "T:"},
          {IDC_HELIX_COUNT_TU, "5 nucleotides"},
          {IDC_HELIX_COUNT_C, "5 nucleotides"},
          {IDC_HELIX_GC_PERCENT, "50%"},
          {IDC_HELIX_LABEL_ATU, "A+T%:"},
          {IDC_HELIX_ATU_PERCENT, "50%"},
          {IDC_HELIX_LENGTH, "20 basepairs"},
          {IDC_HELIX_MELTING, "53" + kDegree},
          {IDC_HELIX_ANNEALING, "38" + kDegree},
          {IDC_HELIX_WEIGHT_SINGLE, "6.50 kDa"},
          {IDC_HELIX_WEIGHT_DOUBLE, "13.00 kDa"},
          {IDC_HELIX_DOUBLE_MOLAR, "157.41 AU.mM-1.cm-1"},
          {IDC_HELIX_DOUBLE_MASS, "24 AU.mg-1.ml-1.cm-1"},
          {IDC_HELIX_SINGLE_MOLAR, "212.50 AU.mM-1.cm-1"},
          {IDC_HELIX_SINGLE_MASS, "32 AU.mg-1.ml-1.cm-1"}}},
        {"Rna20",
         "ACGUACGUACGUACGUACGU",
         'R',
         {{IDC_HELIX_LABEL_TU, "U:"},
          {IDC_HELIX_COUNT_TU, "5 nucleotides"},
          {IDC_HELIX_LABEL_ATU, "A+U%:"},
          {IDC_HELIX_LENGTH, "20 nucleotides"},
          {IDC_HELIX_MELTING, "-"},
          {IDC_HELIX_ANNEALING, "-"},
          {IDC_HELIX_WEIGHT_DOUBLE, "-"},
          {IDC_HELIX_DOUBLE_MOLAR, "-"},
          {IDC_HELIX_DOUBLE_MASS, "-"},
          {IDC_HELIX_SINGLE_MOLAR, "212.50 AU.mM-1.cm-1"},
          {IDC_HELIX_SINGLE_MASS, "32 AU.mg-1.ml-1.cm-1"}}},
        {"Dna3",
         "ACG",
         'D',
         {{IDC_HELIX_WEIGHT_SINGLE, "975 Da"},
          {IDC_HELIX_WEIGHT_DOUBLE, "1.95 kDa"},
          {IDC_HELIX_COUNT_A, "1 nucleotide"},
          {IDC_HELIX_COUNT_TU, "0 nucleotides"},
          {IDC_HELIX_LENGTH, "3 basepairs"},
          {IDC_HELIX_MELTING, "-"}}},
        {"Dna101",
         Repeat("ACGTACGTAC", 10) + "A",
         'D',
         {{IDC_HELIX_DOUBLE_MOLAR, "1.33 AU." + kMu + "M-1.cm-1"},
          {IDC_HELIX_DOUBLE_MASS, "20 AU.mg-1.ml-1.cm-1"},
          {IDC_HELIX_SINGLE_MOLAR, "1.01 AU." + kMu + "M-1.cm-1"},
          {IDC_HELIX_SINGLE_MASS, "27 AU.mg-1.ml-1.cm-1"}}},
        {"Rna101", Repeat("ACGUACGUAC", 10) + "A", 'R', {{IDC_HELIX_SINGLE_MASS, "25 AU.mg-1.ml-1.cm-1"}}},
        {"Dna1000A", std::string(1000, 'A'), 'D', {{IDC_HELIX_LENGTH, "1000 basepairs"}, {IDC_HELIX_GC_PERCENT, "0%"}}},
        {"ProteinAll20",
         "ACDEFGHIKLMNPQRSTVWY",
         'P',
         {{IDC_PROTEIN_LENGTH, "20 amino acids"},
          {IDC_PROTEIN_WEIGHT, "2395 D"},
          {IDC_PROTEIN_ISOELECTRIC, "5.3"},
          {IDC_PROTEIN_ABSORPTION, "7053 AU/M/cm."},
          {IDC_PROTEIN_CHARGE, "-1.0"},
          {IDC_PROTEIN_MASS_EXTINCTION, "2.9 AU/mg/ml/cm"},
          {2157, "1"},
          {2116, "5%"},
          {2166, "1"},
          {2125, "5%"}}},
        {"ProteinGk",
         "GKGKGKGDGDG",
         'P',
         {{IDC_PROTEIN_ISOELECTRIC, "9.6"},
          {IDC_PROTEIN_CHARGE, "1.0"},
          {IDC_PROTEIN_ABSORPTION, "Incalculable"},
          {IDC_PROTEIN_MASS_EXTINCTION, "Incalculable"},
          {2157, "6"},
          {2160, "3"}}},
        {"ProteinGggg",
         "GGGG",
         'P',
         {{IDC_PROTEIN_ISOELECTRIC, "Incalculable"},
          {IDC_PROTEIN_CHARGE, "Incalculable"},
          {IDC_PROTEIN_ABSORPTION, "Incalculable"},
          {IDC_PROTEIN_MASS_EXTINCTION, "Incalculable"}}},
        {"ProteinW",
         "W",
         'P',
         {{IDC_PROTEIN_LENGTH, "1 amino acid"},
          {IDC_PROTEIN_WEIGHT, "204 D"},
          {IDC_PROTEIN_ABSORPTION, "5500 AU/M/cm."},
          {IDC_PROTEIN_MASS_EXTINCTION, "27 AU/mg/ml/cm"},
          {IDC_PROTEIN_ISOELECTRIC, "Incalculable"}}},
        {"ProteinKkkk", "KKKK", 'P', {{IDC_PROTEIN_ISOELECTRIC, "Incalculable"}, {IDC_PROTEIN_CHARGE, "2.6"}}},
    };
}

// Static helpers shared by the parameterised and the plain suites; each run opens the dialog
// through the command router, as a user would.
class PropertyDialogTest : public EditorTest {
protected:
    // Runs Physicochemical and reads every text of the dialog it opens (closed with OK); empty when none opened.
    static Texts RunPhysicochemical(const std::vector<int>& ids) {
        // Stays empty unless one of the two dialog classes becomes the active modal widget, which
        // callers treat as no dialog opened.
        Texts seen;
        // An earlier run's exit makes later modal loops return at once; a main loop run to its end clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        // Returns once the queued exit runs, so a pending exit is consumed before the command's
        // modal loop starts.
        QCoreApplication::exec();
        Settle();
        // Polls for the modal dialog, which opens inside the command.
        QTimer poll;
        // The timer fires inside the dialog's own modal loop, since Execute below blocks until the
        // dialog closes.
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // qobject_cast gives null for any other widget or for none, so ticks before the dialog
            // appears do nothing.
            if (auto* helix = qobject_cast<CHelixParamsDialog*>(modal)) {
                for (int id : ids)
                    seen[id] = helix->GetDlgItem(id) ? helix->GetDlgItem(id)->text() : QStringLiteral("<none>");
                // Accepting closes the modal and lets Execute return; later ticks of poll find no
                // dialog and do nothing until it is destroyed at return.
                helix->accept();
            } else if (auto* protein = qobject_cast<CProteinPropertiesDialog*>(modal)) {
                for (int id : ids)
                    seen[id] = protein->GetDlgItem(id) ? protein->GetDlgItem(id)->text() : QStringLiteral("<none>");
                protein->accept();
            }
        });
        poll.start();
        // All reading happens during this call; by its return the dialog has been accepted.
        EXPECT_TRUE(Main().Router().Execute(ID_ANALYZE_PHYSICOCHEMICAL));
        return seen;
    }
    // Every expected id is requested, so when a dialog opened, at() finds each one.
    static void CheckCase(const DialogCase& c) {
        Load(c.text, c.type);
        std::vector<int> ids;
        for (const auto& [id, text] : c.expected)
            ids.push_back(id);
        const Texts seen = RunPhysicochemical(ids);
        // Fatal only for this helper: it returns before at() would throw on an empty map.
        ASSERT_FALSE(seen.empty()) << "no dialog opened";
        for (const auto& [id, text] : c.expected)
            EXPECT_EQ(seen.at(id), text) << "control " << id;
    }
};

class PropertyDialogs : public PropertyDialogTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(PropertyDialogs, ShowTheTextsOfTheWholeSequence) {
    CheckCase(GetParam());
}

// Qt sets the user's locale at start; a decimal comma must not reach the dialogs.
TEST_P(PropertyDialogs, ShowTheSameTextsInACommaDecimalLocale) {
    // Makes C++ streams write a decimal comma under the global locale.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    TARVELLE_NEED_TOOL(testtools::SetCommaLocale(),
                       "the C locale " << testtools::kCommaLocale << " (scripts/deps.sh generates it)");
    // The previous global locale is kept to restore at the end; the locale takes ownership of the
    // new facet.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // QLocale::German also writes 1.5 as "1,5", covering Qt's number formatting.
    QLocale::setDefault(QLocale::German);
    // Without a comma written by every one of the three, the case would check nothing.
    char printed[16];
    // printf follows the C locale set by SetCommaLocale, not the C++ global locale.
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    std::ostringstream streamed;
    streamed << 1.5;
    EXPECT_STREQ(printed, "1,5");
    EXPECT_EQ(streamed.str(), "1,5");
    EXPECT_EQ(QLocale().toString(1.5), "1,5");
    CheckCase(GetParam());
    // Restored in all three layers so later tests run with a point; a failed assertion inside
    // CheckCase returns only from the helper, so this still runs.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
    std::locale::global(saved);
}

// Names each instance after its case, for example
// Examples/PropertyDialogs.ShowTheTextsOfTheWholeSequence/Dna20.
INSTANTIATE_TEST_SUITE_P(Examples, PropertyDialogs, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

class Physicochemical : public PropertyDialogTest {};

TEST_F(Physicochemical, TwoLettersGiveTheMessageAndThreeOpenTheDialog) {
    Load("ACGTTT");
    View()->m_nSelStart = 4;
    View()->m_nSelEnd = 2; // right to left: residues 2 and 3
    // Two residues fall below the minimum, so no dialog opens and one message is recorded instead.
    EXPECT_TRUE(RunPhysicochemical({IDC_HELIX_LENGTH}).empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().back(), "Calculation requires\nmore than 2bp");

    // Start 1, end 4 selects residues 1 to 3, "CGT": three basepairs with one G.
    View()->m_nSelStart = 1;
    View()->m_nSelEnd = 4;
    const Texts seen = RunPhysicochemical({IDC_HELIX_LENGTH, IDC_HELIX_COUNT_G});
    EXPECT_EQ(seen.at(IDC_HELIX_LENGTH), "3 basepairs");
    EXPECT_EQ(seen.at(IDC_HELIX_COUNT_G), "1 nucleotide"); // CGT
    // Still one message: the three-residue run added none.
    EXPECT_EQ(Messages().size(), 1u);
}

// Greyed for "ACGTN" loaded with type 'G' and for an empty protein text; a three-letter protein
// enables it.
TEST_F(Physicochemical, IsGreyedForDegenerateDnaAndEmptyTexts) {
    Load("ACGTN", 'G');
    EXPECT_FALSE(Enabled(ID_ANALYZE_PHYSICOCHEMICAL));
    Load("", 'P');
    EXPECT_FALSE(Enabled(ID_ANALYZE_PHYSICOCHEMICAL));
    Load("MKV", 'P');
    EXPECT_TRUE(Enabled(ID_ANALYZE_PHYSICOCHEMICAL));
}

} // namespace
