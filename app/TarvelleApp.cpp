/*
 * The application object: the constructor binds the File New and Open, help and about commands to
 * handlers, and InitInstance sets the resource source, settings key and recent-file list, installs
 * the document manager and templates, creates the main frame, then handles the command line before
 * showing the window. NewTypedDocument reuses File New and then sets the new document's type, and
 * GetActiveSequenceDocument reads the active document through the global main frame.
 */
#include "TarvelleApp.h"

#include "AboutDlg.h"
#include "ChildFrm.h"
#include "DocTemplate.h"
#include "MainFrm.h"
#include "MultDocManager.h"
#include "Paths.h"
#include "ResourceIds.h"
#include "SequenceFile.h"
#include "Shell.h"
#include "TarvelleDoc.h"
#include "TarvelleResources.h"
#include "TarvelleView.h"
#include "WindowTemplates.h"

CTarvelleApp theApp;

namespace {

// The document factory returns an owning pointer, while the frame and view factories return raw
// pointers from new; the template's name string comes from the same resource id.
template <class Doc, class View> std::unique_ptr<fw::DocTemplate> MakeTemplate(int resourceId) {
    fw::DocTemplate::Classes classes;
    classes.document = [] { return std::make_unique<Doc>(); };
    classes.frame = [] { return new CChildFrame; };
    classes.view = [] { return new View; };
    return std::make_unique<fw::DocTemplate>(resourceId, fw::LoadString(resourceId), std::move(classes));
}

} // namespace

CTarvelleApp::CTarvelleApp() {
    OnCommand(fw::ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_NEW_DNA, [this] { OnFileNewDna(); });
    OnCommand(ID_FILE_NEW_RNA, [this] { OnFileNewRna(); });
    OnCommand(ID_FILE_NEW_PROTEIN, [this] { OnFileNewProtein(); });
    OnCommand(ID_FILE_NEW_DEGENERATE_DNA, [this] { OnFileNewDegenerateDna(); });
    OnCommand(fw::ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_HELP_CONTENTS, [this] { OnHelpContents(); });
    OnCommand(ID_HELP_ENTREZ, [this] { OnHelpEntrez(); });
    OnCommand(ID_HELP_BLAST, [this] { OnHelpBlast(); });
    OnCommand(fw::ID_APP_ABOUT, [this] { OnAppAbout(); });
}

CTarvelleApp::~CTarvelleApp() = default;

bool CTarvelleApp::InitInstance() {
    // Must come first: LoadString on the next line reads through this resource source.
    fw::SetResourceSource(&TarvelleResources());
    SetAppName(fw::LoadString(fw::AFX_IDS_APP_TITLE));
    // Qt needs no common-control or OLE start-up, so the start-up message of that failure cannot occur.
    SetRegistryKey(QStringLiteral("Tarvelle"));
    LoadStdProfileSettings(4);

    SetDocManager(std::make_unique<CMultDocManager>(QString::fromStdString(SequenceFileDialogExtensions()),
                                                    QString::fromStdString(SequenceFileDialogLabels())));
    AddDocTemplate(MakeTemplate<CTarvelleDoc, CTarvelleView>(IDR_TARVELTYPE));
    RegisterWindowTemplates(*this, [] { return new CChildFrame; });

    // Creating the frame loads every setting, so they are all in place before any document exists.
    // A frame that failed is dropped unseen and writes nothing back.
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame(IDR_MAINFRAME))
        return false;
    CMainFrame* main = frame.get();
    // The raw pointer is taken before the move, because frame is empty once SetMainWnd owns it.
    SetMainWnd(std::move(frame));
    main->DragAcceptFiles(true);

    CommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // A failure here returns before the window is ever shown.
    if (!ProcessShellCommand(cmdInfo))
        return false;

    main->ShowWindow();
    return true;
}

int CTarvelleApp::ExitInstance() {
    const int code = fw::Application::ExitInstance();
    // The template pointers are cleared only after the base exit has run, and its exit code is
    // returned unchanged.
    m_pAlignTemplate = m_pPlotTemplate = m_pResultTemplate = nullptr;
    return code;
}

void CTarvelleApp::NewTypedDocument(char type) {
    // If New fails, the active document stays the one remembered here, so the comparison below
    // catches it; the cast yields null for any document that is not a CTarvelleDoc.
    fw::Document* before = GetActiveSequenceDocument();
    OnFileNew();
    // Only the document File New just made changes type, never one that was active before a failed New.
    auto* doc = dynamic_cast<CTarvelleDoc*>(GetActiveSequenceDocument());
    if (!doc || doc == before)
        return;
    doc->SetType(type);
}

void CTarvelleApp::OnHelpContents() {
    // Opens the named help file with the program folder's Help folder as the second argument.
    fw::Shell::Open(QString::fromLatin1(kHelpFileName), GetProgramFolder() + "Help");
}

void CTarvelleApp::OnHelpEntrez() {
    fw::Shell::Open(QString::fromLatin1(kLiteratureSearchUrl));
}

void CTarvelleApp::OnHelpBlast() {
    fw::Shell::Open(QString::fromLatin1(kSimilaritySearchUrl));
}

void CTarvelleApp::OnAppAbout() {
    CAboutDlg dlg(GetMainWnd());
    dlg.exec();
}

fw::Document* GetActiveSequenceDocument() {
    fw::MainFrame* main = theApp.GetMainWnd();
    // Before a main window exists, or after InitInstance failed to make one, there is no active
    // document and null is returned.
    return main ? main->GetActiveDocument() : nullptr;
}
