#include "TarvelleApp.h"

#include "AboutDlg.h"
#include "AlignDoc.h"
#include "AlignView.h"
#include "ChildFrm.h"
#include "DocTemplate.h"
#include "DrewPlotDoc.h"
#include "DrewPlotView.h"
#include "MainFrm.h"
#include "MultDocManager.h"
#include "Paths.h"
#include "ResourceIds.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "Shell.h"
#include "TarvelleDoc.h"
#include "TarvelleResources.h"
#include "TarvelleView.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>

CTarvelleApp theApp;

namespace {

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
    fw::SetResourceSource(&TarvelleResources());
    SetAppName(fw::LoadString(fw::AFX_IDS_APP_TITLE));
    // Qt needs no common-control or OLE start-up, so the start-up message of that failure cannot occur.
    SetRegistryKey(QStringLiteral("Tarvelle"));
    LoadStdProfileSettings(4);

    SetDocManager(std::make_unique<CMultDocManager>(
        QStringLiteral(".seq;.txt;.fas;.gcg;.gbk;.str"),
        QStringLiteral("Tarvelle files (*.seq);Text files (*.txt);Fasta files (*.fas);GCG files (*.gcg);"
                       "GenBank files (*.gbk);Strider files (*.str)")));
    AddDocTemplate(MakeTemplate<CTarvelleDoc, CTarvelleView>(IDR_TARVELTYPE));
    m_pPlotTemplate = AddDocTemplate(MakeTemplate<CDrewPlotDoc, CDrewPlotView>(IDR_PLOTTYPE));
    m_pResultTemplate = AddDocTemplate(MakeTemplate<CResultDoc, CResultView>(IDR_RESULTTYPE));
    m_pAlignTemplate = AddDocTemplate(MakeTemplate<CAlignDoc, CAlignView>(IDR_RESULTTYPE));

    // Creating the frame loads every setting, so they are all in place before any document exists.
    // A frame that failed is dropped unseen and writes nothing back.
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame(IDR_MAINFRAME))
        return false;
    CMainFrame* main = frame.get();
    SetMainWnd(std::move(frame));
    main->DragAcceptFiles(true);

    CommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return false;

    main->ShowWindow();
    return true;
}

int CTarvelleApp::ExitInstance() {
    const int code = fw::Application::ExitInstance();
    m_pAlignTemplate = m_pPlotTemplate = m_pResultTemplate = nullptr;
    return code;
}

double CTarvelleApp::GetScreenScale() {
    if (m_dScreenScale > 0)
        return m_dScreenScale;
    // Logical DPI already has Qt's own high-DPI scaling taken out, so a normal screen gives 1.
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_dScreenScale = ScreenScaleFromDpi(screen ? screen->logicalDotsPerInchX() : 96.0);
    return m_dScreenScale;
}

CResultDoc* CTarvelleApp::OpenResultDocument() {
    if (!m_pResultTemplate)
        return nullptr;
    return dynamic_cast<CResultDoc*>(m_pResultTemplate->OpenDocumentFile(QString()));
}

AlignOptions& CTarvelleApp::GetAlignOptions(bool reset) {
    if (reset || !m_pAlignOptions)
        m_pAlignOptions = std::make_unique<AlignOptions>();
    return *m_pAlignOptions;
}

EnzymeOptions& CTarvelleApp::GetEnzymeOptions(bool reset) {
    if (reset || !m_pEnzymeOptions)
        m_pEnzymeOptions = std::make_unique<EnzymeOptions>();
    return *m_pEnzymeOptions;
}

PrintFormat& CTarvelleApp::GetPrintFormat(bool reset) {
    if (reset || !m_pPrintFormat)
        m_pPrintFormat = std::make_unique<PrintFormat>();
    return *m_pPrintFormat;
}

void CTarvelleApp::NewTypedDocument(char type) {
    fw::Document* before = GetActiveSequenceDocument();
    OnFileNew();
    // Only the document File New just made changes type, never one that was active before a failed New.
    auto* doc = dynamic_cast<CTarvelleDoc*>(GetActiveSequenceDocument());
    if (!doc || doc == before)
        return;
    doc->m_chType = type;
    doc->UpdateAllViews(nullptr);
}

void CTarvelleApp::OnHelpContents() {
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
    return main ? main->GetActiveDocument() : nullptr;
}

QString GetProgramFolder() {
    return fw::ProgramFolder();
}

QString NextCountedTitle(int& counter, const QString& bareTitle) {
    counter = counter == INT_MAX ? INT_MIN : counter + 1;
    if (counter <= 0)
        return bareTitle;
    return QStringLiteral("%1 [%2]").arg(bareTitle).arg(counter);
}

double ScreenScaleFromDpi(double dpi) {
    return std::max(1.0, dpi / 96.0);
}

int GetEnzymeFilterMask() {
    return GetEnzymeFilterMask(theApp.GetEnzymeOptions());
}
