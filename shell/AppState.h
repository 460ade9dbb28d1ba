// What the whole program shares for one run: every user setting under the members the application
// object keeps it in, the stored records, the analysis windows' templates and title counters, the
// screen scale and the status bar. The application object is one of these; the windows reach it through
// AppState() and never through the application subsystem. Every setting holds its first-run value from
// construction on (the paths from the program's start), so no reader supplies a default of its own.
#pragma once

#include "SettingsRecords.h"

#include <QFont>
#include <QString>

namespace fw {
class DocTemplate;
class StatusBar;
} // namespace fw

// Upper bound for residue groups per editor line (ten letters each) read back from the settings.
inline constexpr unsigned kMaxGroupsPerLine = 100;

class CAppState {
public:
    CAppState();
    virtual ~CAppState();
    CAppState(const CAppState&) = delete;
    CAppState& operator=(const CAppState&) = delete;

    // Horizontal pixels per logical inch over 96, at least 1; computed once per run.
    double GetScreenScale();

    // The records; with reset they are first zero-filled.
    AlignOptions& GetAlignOptions(bool reset = false);
    EnzymeOptions& GetEnzymeOptions(bool reset = false);
    PrintFormat& GetPrintFormat(bool reset = false);

    fw::StatusBar* m_pStatusBar = nullptr;
    int m_nConversionOutput = 0;
    int m_nTransFacDisplay = 0;
    QString m_strSequenceDir;
    QString m_strCodonFile;
    QString m_strEnzymeFile;
    QString m_strTransFacFile;
    QString m_strEditorFace;
    QString m_strPrintFace;
    QString m_strHydrophilicResidues;
    unsigned m_nGroupsPerLine = 0;
    unsigned m_nHydrophobicityWindow = 0;
    unsigned m_nHydrophilicityWindow = 0;
    unsigned m_nAntigenicityWindow = 0;
    unsigned m_nUndoLevels = 0;
    int m_nAlignCount = -1;
    int m_nNucleosomeCount = -1;
    int m_nRestrictionCount = -1;
    int m_nListCount = -1;
    int m_nTransFacCount = -1;
    int m_nTranslationCount = -1;
    double m_dScreenScale = 0;
    AlignOptions m_alignOptions;
    EnzymeOptions m_enzymeOptions;
    FontSettings m_editorFont;
    FontSettings m_printFont;
    PrintFormat m_printFormat;
    TransFacFormat m_transFacFormat;
    fw::DocTemplate* m_pAlignTemplate = nullptr;
    fw::DocTemplate* m_pPlotTemplate = nullptr;
    fw::DocTemplate* m_pResultTemplate = nullptr;
};

// The one state of this run (the application object); it exists from static start-up to exit.
CAppState& AppState();

// The folder of the running program, ending in '/'.
QString GetProgramFolder();
// The title counter rule of the analysis windows: increments the counter; the bare title while it is at most
// 0, else "bare [n]". Past the largest int the counter wraps and the bare title comes back.
QString NextCountedTitle(int& counter, const QString& bareTitle);
// Pixels per logical inch over 96, never below 1.
double ScreenScaleFromDpi(double dpi);
// The screen's vertical pixels per logical inch, whole, on which the stored font heights are read and written;
// SetFontDotsPerInch fixes another (0 reads the screen again).
int FontDotsPerInch();
void SetFontDotsPerInch(int dpi);
// The size in points a stored font stands for, as its font page shows it.
int FontPoints(const FontSettings& font);
// The stored font with that face at its size in points, in pixels of a device of dpiY dots per inch (the screen
// at its own scale, a layout that prints at that many units an inch); fixed pitch.
QFont StoredFixedFont(const QString& face, const FontSettings& font, int dpiY);
