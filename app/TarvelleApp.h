// The application object: start-up and exit, the application's own commands, and (as CAppState) the
// settings, templates, counters, screen scale and status bar the whole program shares.
#pragma once

#include "AppState.h"
#include "Application.h"

#include <QString>

#include <memory>

namespace fw {
class Document;
} // namespace fw

class CTarvelleApp : public fw::Application, public CAppState {
public:
    CTarvelleApp();
    ~CTarvelleApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    // Commands of the application.
    void OnFileNewDna() { NewTypedDocument('D'); }
    void OnFileNewRna() { NewTypedDocument('R'); }
    void OnFileNewProtein() { NewTypedDocument('P'); }
    void OnFileNewDegenerateDna() { NewTypedDocument('G'); }
    void OnHelpContents();
    void OnHelpEntrez();
    void OnHelpBlast();
    void OnAppAbout();

private:
    void NewTypedDocument(char type);
};

extern CTarvelleApp theApp;

// The active child window's document, or null.
fw::Document* GetActiveSequenceDocument();

// The pages opened by the Help menu's web links and the database editor's download link.
inline constexpr const char* kLiteratureSearchUrl = "https://pubmed.ncbi.nlm.nih.gov/";
inline constexpr const char* kSimilaritySearchUrl = "https://blast.ncbi.nlm.nih.gov/Blast.cgi";
inline constexpr const char* kDatabaseEditorUrl = "https://sqlitebrowser.org/dl/";
// The help file, in the "Help" folder beside the program.
inline constexpr const char* kHelpFileName = "tarvelle.html";
