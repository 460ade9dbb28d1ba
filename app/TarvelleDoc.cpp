#include "TarvelleDoc.h"

#include "Application.h"
#include "CommandIds.h"
#include "DocManager.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "SeqTypeDlg.h"
#include "SequenceFile.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The version text written into native files.
constexpr std::string_view kVersionText = "Version 3.09";
constexpr const char* kSaveFailedMessage = "Failed to save document.";

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Everything from the last '.' on, unless that dot is the first character; a dot in a folder name counts
// too, so "/data/v1.2/x" gives "/data/v1".
QString WithoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

// A path whose form the writer cannot produce (Strider) is never overwritten in place.
bool IsReadOnlyForm(const QString& path) {
    return SequenceFileFormOfExtension(SequenceFileExtension(PathBytes(path))) == SequenceFileForm::Strider;
}

} // namespace

CTarvelleDoc::CTarvelleDoc() : m_pCodonTable(std::make_unique<CodonTable>(PathBytes(theApp.m_strCodonFile))) {
    m_chTopology = kTopologyLinear;
    m_chType = kTypeDna;
    m_strSequence.clear();

    OnCommand(ID_EDIT_UPPERCASE, [this] { OnEditUppercase(); });
    OnCommand(ID_EDIT_LOWERCASE, [this] { OnEditLowercase(); });
    OnCommand(
        ID_CONVERT_CIRCULARIZE, [this] { OnConvertCircularize(); },
        [this](fw::CmdUI& ui) { ui.Enable(IsCommandEnabled(ID_CONVERT_CIRCULARIZE)); });
    OnCommand(
        ID_CONVERT_LINEARIZE, [this] { OnConvertLinearize(); },
        [this](fw::CmdUI& ui) { ui.Enable(IsCommandEnabled(ID_CONVERT_LINEARIZE)); });
    // Rules only: the handlers sit in the view and the child frame.
    for (int id : {int(ID_CONVERT_DNA_TO_RNA), int(ID_CONVERT_DNA_TO_PROTEIN), int(ID_CONVERT_RNA_TO_DNA),
                   int(ID_CONVERT_RNA_TO_PROTEIN), int(ID_CONVERT_REVERSE_TRANSLATE), int(fw::ID_EDIT_FIND),
                   int(ID_ANALYZE_FIND_PATTERN), int(ID_ANALYZE_TRANSLATE_1PHASE), int(ID_ANALYZE_TRANSLATE_3PHASE),
                   int(ID_ANALYZE_TRANSLATE_6PHASE), int(ID_ANALYZE_RESTRICTION_MAPPING),
                   int(ID_ANALYZE_TRANSCRIPTION_FACTORS), int(ID_ANALYZE_FIND_ORFS), int(ID_ANALYZE_PHYSICOCHEMICAL),
                   int(ID_ANALYZE_HYDROPHOBICITY), int(ID_ANALYZE_HYDROPHILICITY), int(ID_ANALYZE_ANTIGENICITY),
                   int(ID_ANALYZE_LIST), int(ID_ANALYZE_NUCLEOSOME_POSITIONS)})
        OnUpdateCommand(id, [this, id](fw::CmdUI& ui) { ui.Enable(IsCommandEnabled(id)); });
}

CTarvelleDoc::~CTarvelleDoc() = default;

QString CTarvelleDoc::GetTypeName() const {
    switch (m_chType) {
    case 'G':
        return QStringLiteral("Degenerate DNA");
    case 'P':
        return QStringLiteral("Protein");
    case 'R':
        return QStringLiteral("RNA");
    default:
        return QStringLiteral("DNA");
    }
}

void CTarvelleDoc::TextChanged(fw::View* sender) {
    SetModifiedFlag(true);
    UpdateAllViews(sender, kHintText);
}

void CTarvelleDoc::InsertText(std::size_t position, std::string_view text, fw::View* sender) {
    if (text.empty())
        return;
    m_strSequence.insert(std::min(position, m_strSequence.size()), text);
    TextChanged(sender);
}

void CTarvelleDoc::DeleteText(std::size_t position, std::size_t count, fw::View* sender) {
    if (position >= m_strSequence.size() || count == 0)
        return;
    m_strSequence.erase(position, count);
    TextChanged(sender);
}

void CTarvelleDoc::ReplaceText(std::size_t position, std::size_t count, std::string_view text, fw::View* sender) {
    position = std::min(position, m_strSequence.size());
    count = std::min(count, m_strSequence.size() - position);
    if (count == 0 && text.empty())
        return;
    m_strSequence.replace(position, count, text);
    TextChanged(sender);
}

void CTarvelleDoc::SetSequence(std::string_view text, fw::View* sender) {
    // assign keeps the string object the views refer to.
    m_strSequence.assign(text);
    TextChanged(sender);
}

void CTarvelleDoc::SetType(char type, fw::View* sender) {
    m_chType = type;
    UpdateAllViews(sender, kHintType);
}

void CTarvelleDoc::SetTopology(char topology, fw::View* sender) {
    m_chTopology = topology;
    UpdateAllViews(sender, kHintTopology);
}

bool CTarvelleDoc::IsCommandEnabled(int id) const {
    const std::size_t length = m_strSequence.size();
    const char type = m_chType;
    switch (id) {
    case ID_CONVERT_DNA_TO_RNA:
    case ID_CONVERT_DNA_TO_PROTEIN:
        return type == 'D';
    case ID_CONVERT_RNA_TO_DNA:
    case ID_CONVERT_RNA_TO_PROTEIN:
        return type == 'R';
    case ID_CONVERT_CIRCULARIZE:
        return type == 'D' && m_chTopology != 'C';
    case ID_CONVERT_LINEARIZE:
        return type == 'D' && m_chTopology != 'L';
    case ID_CONVERT_REVERSE_TRANSLATE:
        return type == 'P';
    case fw::ID_EDIT_FIND:
    case ID_ANALYZE_FIND_PATTERN:
        return length > 0 && type != 'G';
    case ID_ANALYZE_TRANSLATE_1PHASE:
    case ID_ANALYZE_TRANSLATE_3PHASE:
    case ID_ANALYZE_TRANSLATE_6PHASE:
    case ID_ANALYZE_RESTRICTION_MAPPING:
    case ID_ANALYZE_TRANSCRIPTION_FACTORS:
        return length > 0 && type == 'D';
    case ID_ANALYZE_FIND_ORFS:
        return length > 0 && (type == 'D' || type == 'R');
    case ID_ANALYZE_PHYSICOCHEMICAL:
        return length > 0 && (type == 'D' || type == 'R' || type == 'P');
    // Strict: a protein exactly as long as its window cannot be profiled.
    case ID_ANALYZE_HYDROPHOBICITY:
        return type == 'P' && length > theApp.m_nHydrophobicityWindow;
    case ID_ANALYZE_HYDROPHILICITY:
        return type == 'P' && length > theApp.m_nHydrophilicityWindow;
    case ID_ANALYZE_ANTIGENICITY:
        return type == 'P' && length > theApp.m_nAntigenicityWindow;
    case ID_ANALYZE_LIST:
        return length > 0;
    case ID_ANALYZE_NUCLEOSOME_POSITIONS:
        return type == 'D' && length > 125;
    default:
        return false;
    }
}

void CTarvelleDoc::SetTitle(const QString& title) {
    fw::Document::SetTitle(IsModified() ? title + QStringLiteral(" *") : title);
}

void CTarvelleDoc::SetModifiedFlag(bool modified) {
    fw::Document::SetModifiedFlag(modified);
    QString title = GetTitle();
    title.remove(QStringLiteral(" *"));
    SetTitle(title);
}

void CTarvelleDoc::DeleteContents() {
    m_chTopology = kTopologyLinear;
    m_chType = kTypeDna;
    m_strSequence.clear();
}

bool CTarvelleDoc::OnOpenDocument(const QString& path) {
    SequenceFileReader reader(PathBytes(path));
    if (!reader.fileRead)
        return false;
    DeleteContents();
    m_strName.clear();
    char topology = kTopologyLinear;
    std::string name;
    // The file's buffer becomes the sequence: no second copy of a large file.
    char type = reader.TakeSequence(m_strSequence, topology, name, kSequenceFileHeaderWord);
    if (const std::string tooLong = SequenceTooLongMessage(m_strSequence.size()); !tooLong.empty()) {
        DeleteContents();
        m_strSequence.shrink_to_fit();
        fw::MessageBox::Show(QString::fromStdString(tooLong));
        return false;
    }
    if (type == 0) {
        fw::Application* app = fw::Application::Instance();
        CSequenceTypeDialog dialog(app ? app->GetMainWnd() : nullptr);
        dialog.m_nTypeIndex = 1;
        dialog.exec();
        type = CSequenceTypeDialog::TypeOfIndex(dialog.m_nTypeIndex);
    }
    m_alphabets.RemoveInvalid(m_strSequence, type);
    m_chType = type;
    m_chTopology = topology == kTopologyCircular ? kTopologyCircular : kTopologyLinear;
    m_strName = std::move(name);
    // Removing letters the type does not allow is no change of the user's.
    fw::Document::SetModifiedFlag(false);
    return true;
}

bool CTarvelleDoc::OnSaveDocument(const QString& path) {
    const SequenceFileWriter writer(PathBytes(path));
    if (!writer.Write(m_strSequence, m_chType, m_chTopology, m_strName, kSequenceFileHeaderWord, kVersionText))
        return false;
    SetModifiedFlag(false);
    return true;
}

QString CTarvelleDoc::ProposedSaveName(bool replace) const {
    if (!GetPathName().isEmpty() || !replace)
        return WithoutExtension(GetPathName());
    QString title = GetTitle();
    const qsizetype cut = title.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
    if (cut >= 0)
        title.truncate(cut);
    return WithoutExtension(title);
}

bool CTarvelleDoc::DoSave(const QString& path, bool replace) {
    QString name = path;
    // A Strider file cannot be written back: saving it asks for a new name instead of overwriting it.
    if (name.isEmpty() || IsReadOnlyForm(name)) {
        name = ProposedSaveName(replace);
        fw::Application* app = fw::Application::Instance();
        fw::DocManager* manager = app ? app->GetDocManager() : nullptr;
        if (!manager ||
            !manager->DoPromptFileName(name, replace ? fw::AFX_IDS_SAVEFILE : fw::AFX_IDS_SAVEFILECOPY, false, nullptr))
            return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = !IsReadOnlyForm(name) && OnSaveDocument(name);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // The writer replaces a file only once the new one is complete, so nothing of the user's is lost:
        // no partial file is deleted and the document stays modified.
        fw::MessageBox::Show(QString::fromLatin1(kSaveFailedMessage));
        return false;
    }
    if (replace)
        SetPathName(name);
    return true;
}

bool CTarvelleDoc::SaveModified() {
    if (!IsModified())
        return true;
    QString name = GetPathName().isEmpty() ? GetTitle() : QFileInfo(GetPathName()).fileName();
    name.remove(QStringLiteral(" *"));
    QString prompt = fw::LoadString(fw::AFX_IDP_ASK_TO_SAVE);
    if (prompt.isEmpty())
        prompt = QStringLiteral("Save changes to %1?");
    switch (fw::MessageBox::Show(prompt.arg(name), fw::MessageButtons::YesNoCancel, fw::MessageIcon::Warning)) {
    case fw::IDCANCEL:
        return false;
    case fw::IDYES:
        return DoFileSave();
    default:
        return true;
    }
}

void CTarvelleDoc::OnEditUppercase() {
    AsciiUpperInPlace(m_strSequence);
    TextChanged(nullptr);
}

void CTarvelleDoc::OnEditLowercase() {
    AsciiLowerInPlace(m_strSequence);
    TextChanged(nullptr);
}

void CTarvelleDoc::OnConvertCircularize() {
    SetTopology(kTopologyCircular);
}

void CTarvelleDoc::OnConvertLinearize() {
    SetTopology(kTopologyLinear);
}
