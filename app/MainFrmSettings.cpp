// Loading and saving the settings, in the order of the settings table.
#include "MainFrm.h"

#include "Settings.h"
#include "TarvelleApp.h"
#include "WindowPlacement.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString kPath = QStringLiteral("Path");
const QString kFont = QStringLiteral("Font");
const QString kOptions = QStringLiteral("Options");
const QString kFormat = QStringLiteral("Format");
const QString kWindow = QStringLiteral("Window");

// A stored integer, clamped into the range where it cannot crash or hang whoever reads it.
unsigned ReadUnsigned(const fw::Settings& s, const QString& section, const QString& entry, unsigned def,
                      unsigned lo = 0, unsigned hi = UINT_MAX) {
    const long long v = s.GetProfileInt(section, entry, def);
    return static_cast<unsigned>(std::clamp<long long>(v, lo, hi));
}

int ReadInt(const fw::Settings& s, const QString& section, const QString& entry, int def) {
    const long long v = s.GetProfileInt(section, entry, def);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A present value of the record's length becomes the record; anything else gives the default.
template <class Record>
void ReadRecord(const fw::Settings& s, const QString& section, const QString& entry, std::unique_ptr<Record>& rec,
                const Record& def) {
    QByteArray bytes;
    Record r;
    rec = std::make_unique<Record>(s.GetProfileBinary(section, entry, bytes) && r.Decode(bytes) ? r : def);
}

// A font record whose height no font can take (or whose negation overflows) is replaced by its default.
void KeepUsableFont(std::unique_ptr<FontSettings>& font, const FontSettings& def) {
    constexpr std::int32_t kMaxHeight = 1000;
    if (font->height < -kMaxHeight || font->height > kMaxHeight || font->weight < 0 || font->weight > 1000)
        *font = def;
}

// Penalties and weights that are not finite numbers would poison every score of an alignment.
void KeepFiniteAlignOptions(std::unique_ptr<AlignOptions>& options) {
    if (!std::isfinite(options->dnaTransitionWeight) || !std::isfinite(options->gapExtension))
        *options = DefaultAlignOptions();
}

} // namespace

void CMainFrame::LoadSettings() {
    fw::Settings& s = theApp.GetSettings();
    theApp.m_strCodonFile = s.GetProfileString(kPath, QStringLiteral("Codon"));
    if (theApp.m_strCodonFile.isEmpty()) {
        InstallDefaultSettings();
        return;
    }
    const QString folder = GetProgramFolder();
    theApp.m_strSequenceDir = s.GetProfileString(kPath, QStringLiteral("SequenceDir"), folder + "sequences");
    theApp.m_strEnzymeFile = s.GetProfileString(kPath, QStringLiteral("Enzyme"), folder + "Enzymes/default.txt");
    theApp.m_strTransFacFile = s.GetProfileString(kPath, QStringLiteral("Transfac"), folder + "transfac.db");
    theApp.m_nGroupsPerLine = ReadUnsigned(s, kOptions, QStringLiteral("NumberOfGroups"), 8, 1, kMaxGroupsPerLine);
    ReadRecord(s, kFormat, QStringLiteral("Print"), theApp.m_pPrintFormat, DefaultPrintFormat());
    // Blocks of no letters would never end a line.
    if (theApp.m_pPrintFormat->blockSize == 0)
        theApp.m_pPrintFormat->blockSize = DefaultPrintFormat().blockSize;
    theApp.m_strPrintFace = s.GetProfileString(kFont, QStringLiteral("PrintFace"), QStringLiteral("Courier New"));
    ReadRecord(s, kFont, QStringLiteral("Print"), theApp.m_pPrintFont, DefaultPrintFont());
    KeepUsableFont(theApp.m_pPrintFont, DefaultPrintFont());
    theApp.m_strEditorFace = s.GetProfileString(kFont, QStringLiteral("EditorFace"), QStringLiteral("Courier New"));
    ReadRecord(s, kFont, QStringLiteral("Editor"), theApp.m_pEditorFont, DefaultEditorFont());
    KeepUsableFont(theApp.m_pEditorFont, DefaultEditorFont());
    ReadRecord(s, kFormat, QStringLiteral("TransFac"), theApp.m_pTransFacFormat, DefaultTransFacFormat());
    theApp.m_nTransFacDisplay = ReadInt(s, kOptions, QStringLiteral("TransFac"), 0);
    theApp.m_nHydrophobicityWindow = ReadUnsigned(s, kOptions, QStringLiteral("Hydrophobicity"), 5, 1);
    theApp.m_nHydrophilicityWindow = ReadUnsigned(s, kOptions, QStringLiteral("Hydrophilicity"), 5, 1);
    theApp.m_nAntigenicityWindow = ReadUnsigned(s, kOptions, QStringLiteral("Antigenicity"), 5, 1);
    theApp.m_strHydrophilicResidues =
        s.GetProfileString(kOptions, QStringLiteral("HydrophilicResidues"), QStringLiteral("GPSNDQEKR"));
    ReadRecord(s, kOptions, QStringLiteral("Align"), theApp.m_pAlignOptions, DefaultAlignOptions());
    KeepFiniteAlignOptions(theApp.m_pAlignOptions);
    ReadRecord(s, kOptions, QStringLiteral("Enzyme"), theApp.m_pEnzymeOptions, DefaultEnzymeOptions());
    theApp.m_nUndoLevels = ReadUnsigned(s, kOptions, QStringLiteral("UndoLevels"), 10);
    theApp.m_nConversionOutput = ReadInt(s, kWindow, QStringLiteral("ConversionOutput"), 1);
}

void CMainFrame::InstallDefaultSettings() {
    const QString folder = GetProgramFolder();
    theApp.m_strSequenceDir = folder + "sequences";
    theApp.m_strCodonFile = folder + "Codon/default.txt";
    theApp.m_strEnzymeFile = folder + "Enzymes/default.txt";
    theApp.m_strTransFacFile = folder + "transfac.db";
    theApp.m_nGroupsPerLine = 8;
    theApp.GetPrintFormat(true) = DefaultPrintFormat();
    theApp.m_strPrintFace = QStringLiteral("Courier New");
    theApp.m_pPrintFont = std::make_unique<FontSettings>(DefaultPrintFont());
    theApp.m_strEditorFace = QStringLiteral("Courier New");
    theApp.m_pEditorFont = std::make_unique<FontSettings>(DefaultEditorFont());
    theApp.m_pTransFacFormat = std::make_unique<TransFacFormat>(DefaultTransFacFormat());
    theApp.m_nTransFacDisplay = 0;
    theApp.m_nHydrophobicityWindow = 5;
    theApp.m_nHydrophilicityWindow = 5;
    theApp.m_nAntigenicityWindow = 5;
    theApp.m_strHydrophilicResidues = QStringLiteral("GPSNDQEKR");
    theApp.GetAlignOptions(true) = DefaultAlignOptions();
    theApp.GetEnzymeOptions(true) = DefaultEnzymeOptions();
    theApp.m_nUndoLevels = 10;
    theApp.m_nConversionOutput = 1;
}

void CMainFrame::SaveSettings() {
    fw::Settings& s = theApp.GetSettings();
    s.WriteProfileString(kPath, QStringLiteral("SequenceDir"), theApp.m_strSequenceDir);
    s.WriteProfileString(kPath, QStringLiteral("Codon"), theApp.m_strCodonFile);
    s.WriteProfileString(kPath, QStringLiteral("Enzyme"), theApp.m_strEnzymeFile);
    s.WriteProfileString(kPath, QStringLiteral("Transfac"), theApp.m_strTransFacFile);
    s.WriteProfileInt(kOptions, QStringLiteral("NumberOfGroups"), theApp.m_nGroupsPerLine);
    s.WriteProfileBinary(kFormat, QStringLiteral("Print"), theApp.GetPrintFormat().Encode());
    s.WriteProfileString(kFont, QStringLiteral("PrintFace"), theApp.m_strPrintFace);
    s.WriteProfileBinary(kFont, QStringLiteral("Print"),
                         (theApp.m_pPrintFont ? *theApp.m_pPrintFont : FontSettings{}).Encode());
    s.WriteProfileString(kFont, QStringLiteral("EditorFace"), theApp.m_strEditorFace);
    s.WriteProfileBinary(kFont, QStringLiteral("Editor"),
                         (theApp.m_pEditorFont ? *theApp.m_pEditorFont : FontSettings{}).Encode());
    s.WriteProfileBinary(kFormat, QStringLiteral("TransFac"),
                         (theApp.m_pTransFacFormat ? *theApp.m_pTransFacFormat : TransFacFormat{}).Encode());
    s.WriteProfileInt(kOptions, QStringLiteral("TransFac"), theApp.m_nTransFacDisplay);
    s.WriteProfileInt(kOptions, QStringLiteral("Hydrophobicity"), theApp.m_nHydrophobicityWindow);
    s.WriteProfileInt(kOptions, QStringLiteral("Hydrophilicity"), theApp.m_nHydrophilicityWindow);
    s.WriteProfileInt(kOptions, QStringLiteral("Antigenicity"), theApp.m_nAntigenicityWindow);
    s.WriteProfileString(kOptions, QStringLiteral("HydrophilicResidues"), theApp.m_strHydrophilicResidues);
    s.WriteProfileBinary(kOptions, QStringLiteral("Align"), theApp.GetAlignOptions().Encode());
    s.WriteProfileBinary(kOptions, QStringLiteral("Enzyme"), theApp.GetEnzymeOptions().Encode());
    s.WriteProfileInt(kOptions, QStringLiteral("UndoLevels"), theApp.m_nUndoLevels);
    s.WriteProfileInt(kWindow, QStringLiteral("ConversionOutput"), theApp.m_nConversionOutput);
    s.WriteProfileBinary(kWindow, QStringLiteral("Position"), GetWindowPlacement().Encode());
    s.Flush();
}

void CMainFrame::LoadPlacement() {
    QByteArray bytes;
    fw::WindowPlacement placement;
    if (!theApp.GetSettings().GetProfileBinary(kWindow, QStringLiteral("Position"), bytes) || !placement.Decode(bytes))
        return;
    // A window saved against the screen's top-left corner (or off it) opens where the system puts it.
    if (placement.left > 0 && placement.top > 0)
        SetWindowPlacement(placement);
}
