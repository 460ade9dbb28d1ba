#include "TarvelleDoc.h"

#include "Application.h"
#include "CommandIds.h"
#include "DocManager.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "SaveFidelity.h"
#include "SeqTypeDlg.h"
#include "SequenceFile.h"
#include "TarvelleApp.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <new>
#include <optional>

namespace {

// The version text written into native files.
constexpr std::string_view kVersionText = "Version 3.09";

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
    return IsReadOnlySequenceFileName(PathBytes(path));
}

// Asks before a save that would lose what the file holds beyond the program's keeping; true to go on with
// another name.
bool ConfirmSaveUnderAnotherName(const QString& path, const QString& unkept) {
    return fw::MessageBox::Show(QStringLiteral("Saving over \"%1\" would lose %2.\n\nChoose a name to save the "
                                               "sequence under.")
                                    .arg(QFileInfo(path).fileName(), unkept),
                                fw::MessageButtons::OkCancel, fw::MessageIcon::Warning) == fw::IDOK;
}

// The document's enabling rules, one row per command it rules (Convert, Find, Analyze).
struct CommandRule {
    int id;
    bool (*enabled)(const CTarvelleDoc& doc);
};

bool IsDna(const CTarvelleDoc& doc) {
    return doc.GetType() == 'D';
}

bool IsRna(const CTarvelleDoc& doc) {
    return doc.GetType() == 'R';
}

bool IsNonEmptyDna(const CTarvelleDoc& doc) {
    return doc.GetLength() > 0 && doc.GetType() == 'D';
}

// Strict: a protein exactly as long as its window cannot be profiled.
template <unsigned CAppState::*window> bool IsProteinLongerThanWindow(const CTarvelleDoc& doc) {
    return doc.GetType() == 'P' && doc.GetLength() > theApp.*window;
}

constexpr CommandRule kCommandRules[] = {
    {ID_CONVERT_DNA_TO_RNA, IsDna},
    {ID_CONVERT_DNA_TO_PROTEIN, IsDna},
    {ID_CONVERT_RNA_TO_DNA, IsRna},
    {ID_CONVERT_RNA_TO_PROTEIN, IsRna},
    {ID_CONVERT_CIRCULARIZE, [](const CTarvelleDoc& doc) { return IsDna(doc) && doc.GetTopology() != 'C'; }},
    {ID_CONVERT_LINEARIZE, [](const CTarvelleDoc& doc) { return IsDna(doc) && doc.GetTopology() != 'L'; }},
    {ID_CONVERT_REVERSE_TRANSLATE, [](const CTarvelleDoc& doc) { return doc.GetType() == 'P'; }},
    // Amino acids have no complement.
    {ID_CONVERT_REVERSE_COMPLEMENT, [](const CTarvelleDoc& doc) { return doc.GetType() != 'P'; }},
    {ID_ANALYZE_FIND_PATTERN, [](const CTarvelleDoc& doc) { return doc.GetLength() > 0 && doc.GetType() != 'G'; }},
    {ID_ANALYZE_TRANSLATE_1PHASE, IsNonEmptyDna},
    {ID_ANALYZE_TRANSLATE_3PHASE, IsNonEmptyDna},
    {ID_ANALYZE_TRANSLATE_6PHASE, IsNonEmptyDna},
    {ID_ANALYZE_RESTRICTION_MAPPING, IsNonEmptyDna},
    {ID_ANALYZE_TRANSCRIPTION_FACTORS, IsNonEmptyDna},
    {ID_ANALYZE_FIND_ORFS, [](const CTarvelleDoc& doc) { return doc.GetLength() > 0 && (IsDna(doc) || IsRna(doc)); }},
    {ID_ANALYZE_PHYSICOCHEMICAL,
     [](const CTarvelleDoc& doc) { return doc.GetLength() > 0 && (IsDna(doc) || IsRna(doc) || doc.GetType() == 'P'); }},
    {ID_ANALYZE_HYDROPHOBICITY, IsProteinLongerThanWindow<&CAppState::m_nHydrophobicityWindow>},
    {ID_ANALYZE_HYDROPHILICITY, IsProteinLongerThanWindow<&CAppState::m_nHydrophilicityWindow>},
    {ID_ANALYZE_ANTIGENICITY, IsProteinLongerThanWindow<&CAppState::m_nAntigenicityWindow>},
    {ID_ANALYZE_LIST, [](const CTarvelleDoc& doc) { return doc.GetLength() > 0; }},
    {ID_ANALYZE_NUCLEOSOME_POSITIONS, [](const CTarvelleDoc& doc) { return IsDna(doc) && doc.GetLength() > 125; }},
};

} // namespace

CTarvelleDoc::CTarvelleDoc() : m_pCodonTable(std::make_unique<CodonTable>(PathBytes(theApp.m_strCodonFile))) {
    OnCommand(ID_EDIT_UPPERCASE, [this] { OnEditUppercase(); });
    OnCommand(ID_EDIT_LOWERCASE, [this] { OnEditLowercase(); });
    OnCommand(ID_CONVERT_CIRCULARIZE, [this] { OnConvertCircularize(); });
    OnCommand(ID_CONVERT_LINEARIZE, [this] { OnConvertLinearize(); });
    // The other handlers sit in the view's command groups and the child frame; the rules are all here.
    for (const CommandRule& rule : kCommandRules)
        OnUpdateCommand(rule.id, [this, id = rule.id](fw::CmdUI& ui) { ui.Enable(IsCommandEnabled(id)); });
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

SequenceEditResult CTarvelleDoc::Store(SequenceEdit& edit) {
    using Kind = SequenceEdit::Kind;
    SequenceEditResult result;
    const std::size_t length = m_strSequence.size();
    switch (edit.kind) {
    case Kind::Insert:
    case Kind::Delete:
    case Kind::Replace: {
        const std::size_t position = std::min(edit.position, length);
        const std::size_t count = edit.kind == Kind::Insert ? 0 : std::min(edit.count, length - position);
        const std::size_t inserted = edit.kind == Kind::Delete ? 0 : edit.text.size();
        if (count == 0 && inserted == 0)
            return result;
        result.position = position;
        result.removed = m_strSequence.substr(position, count);
        result.inserted = inserted;
        if (edit.kind == Kind::Delete)
            m_strSequence.erase(position, count);
        else
            m_strSequence.replace(position, count, edit.text);
        break;
    }
    case Kind::Case:
        if (length == 0)
            return result;
        if (edit.letter == 'L')
            AsciiLowerInPlace(m_strSequence);
        else
            AsciiUpperInPlace(m_strSequence);
        result.inserted = length;
        break;
    case Kind::SetType:
        if (edit.letter == m_chType)
            return result;
        result.previous = m_chType;
        m_chType = edit.letter;
        break;
    case Kind::SetTopology:
        if (edit.letter == m_chTopology)
            return result;
        result.previous = m_chTopology;
        m_chTopology = edit.letter;
        break;
    case Kind::Load:
        // Move-assigned: the views' reference to the string object stays good.
        m_strSequence = std::move(edit.text);
        m_chType = edit.letter ? edit.letter : kTypeDna;
        m_chTopology = edit.topology == kTopologyCircular ? kTopologyCircular : kTopologyLinear;
        m_strName = std::move(edit.name);
        result.inserted = m_strSequence.size();
        break;
    }
    result.changed = true;
    ++m_nEditCount;
    return result;
}

SequenceEditResult CTarvelleDoc::ApplyEdit(SequenceEdit edit, fw::View* sender) {
    using Kind = SequenceEdit::Kind;
    const Kind kind = edit.kind;
    const bool modifies = edit.modifies && kind != Kind::SetType && kind != Kind::SetTopology;
    SequenceEditResult result = Store(edit);
    if (!result.changed)
        return result;
    const long hint = kind == Kind::SetType       ? kHintType
                      : kind == Kind::SetTopology ? kHintTopology
                      : kind == Kind::Load        ? kHintAll
                                                  : kHintText;
    // The letters have changed: what follows only shows it. Memory that runs out here leaves the edit whole and
    // marked modified (the title's mark may lag); the views measure their lines again when they next paint.
    try {
        if (modifies)
            SetModifiedFlag(true);
        UpdateAllViews(sender, hint);
    } catch (const std::bad_alloc&) {
        if (modifies)
            fw::Document::SetModifiedFlag(true);
    }
    return result;
}

SequenceEditResult CTarvelleDoc::InsertText(std::size_t position, std::string_view text, fw::View* sender) {
    return ApplyEdit({.kind = SequenceEdit::Kind::Insert, .position = position, .text = std::string(text)}, sender);
}

SequenceEditResult CTarvelleDoc::DeleteText(std::size_t position, std::size_t count, fw::View* sender) {
    return ApplyEdit({.kind = SequenceEdit::Kind::Delete, .position = position, .count = count}, sender);
}

SequenceEditResult CTarvelleDoc::ReplaceText(std::size_t position, std::size_t count, std::string_view text,
                                             fw::View* sender) {
    return ApplyEdit(
        {.kind = SequenceEdit::Kind::Replace, .position = position, .count = count, .text = std::string(text)}, sender);
}

SequenceEditResult CTarvelleDoc::SetSequence(std::string_view text, fw::View* sender) {
    return ReplaceText(0, m_strSequence.size(), text, sender);
}

SequenceEditResult CTarvelleDoc::SetType(char type, fw::View* sender) {
    return ApplyEdit({.kind = SequenceEdit::Kind::SetType, .letter = type}, sender);
}

SequenceEditResult CTarvelleDoc::SetTopology(char topology, fw::View* sender) {
    return ApplyEdit({.kind = SequenceEdit::Kind::SetTopology, .letter = topology}, sender);
}

bool CTarvelleDoc::IsCommandEnabled(int id) const {
    for (const CommandRule& rule : kCommandRules) {
        if (rule.id == id)
            return rule.enabled(*this);
    }
    return false;
}

void CTarvelleDoc::SetTitle(const QString& title) {
    fw::Document::SetTitle(IsModified() ? title + QStringLiteral(" *") : title);
}

void CTarvelleDoc::SetCodonTable(CodonTable table) {
    m_pCodonTable = std::make_unique<CodonTable>(std::move(table));
}

void CTarvelleDoc::SetModifiedFlag(bool modified) {
    // The mark is the " *" that SetTitle put at the end; any other " *" belongs to the name.
    const bool marked = IsModified();
    fw::Document::SetModifiedFlag(modified);
    SetTitle(marked ? WithoutModifiedMark(GetTitle()) : GetTitle());
}

void CTarvelleDoc::DeleteContents() {
    // The framework updates the views after this; the comment is kept.
    SequenceEdit empty{.kind = SequenceEdit::Kind::Load, .letter = kTypeDna, .topology = kTopologyLinear};
    empty.name = m_strName;
    Store(empty);
}

bool CTarvelleDoc::OnOpenDocument(const QString& path) {
    return ReadFile(path, true);
}

bool CTarvelleDoc::ReadOtherFile(const QString& path) {
    return ReadFile(path, false);
}

bool CTarvelleDoc::ReadFile(const QString& path, bool ownFile) {
    // The wait cursor and the status line while the file is read, but not over a question asked meanwhile.
    std::optional<fw::WaitCursor> reading(std::in_place, fw::WaitCursor::Reading(path));
    SequenceFileReader reader(PathBytes(path));
    if (!reader.fileRead)
        return false;
    std::string text;
    char topology = kTopologyLinear;
    std::string name;
    // What a save over this file would lose is told from its bytes before they become the sequence.
    const SequenceFileForm form = reader.ChooseForm(kSequenceFileHeaderWord);
    QString unkept = ownFile ? UnkeptContent(CheckSaveOver(form, reader.text, PathBytes(path))) : QString();
    // The file's buffer becomes the sequence: no second copy of a large file.
    char type = reader.TakeSequence(text, topology, name, kSequenceFileHeaderWord);
    const std::string tooLong = SequenceTooLongMessage(text.size());
    if (!tooLong.empty() || type == 0)
        reading.reset();
    if (!tooLong.empty()) {
        // The document is left as it was.
        std::string().swap(text);
        fw::MessageBox::Show(QString::fromStdString(tooLong));
        return false;
    }
    if (type == 0) {
        CSequenceTypeDialog dialog(GetMainFrame());
        dialog.m_nTypeIndex = 1;
        dialog.exec();
        type = CSequenceTypeDialog::TypeOfIndex(dialog.m_nTypeIndex);
        reading.emplace(fw::WaitCursor::Reading(path));
    }
    m_alphabets.RemoveInvalid(text, type);
    // Letters removed give their room back.
    FitSequenceBuffer(text);
    if (ownFile) {
        m_readForm = form;
        m_strUnkept = std::move(unkept);
    }
    // Removing letters the type does not allow is no change of the user's.
    ApplyEdit({.kind = SequenceEdit::Kind::Load,
               .text = std::move(text),
               .letter = type,
               .topology = topology,
               .name = std::move(name),
               .modifies = false});
    fw::Document::SetModifiedFlag(false);
    return true;
}

SequenceFileForm CTarvelleDoc::FormToWrite(const QString& path) const {
    const SequenceFileForm named = SequenceFileFormOfExtension(SequenceFileExtension(PathBytes(path)));
    if (named != SequenceFileForm::Unknown || !IsOwnFile(path))
        return named;
    return IsWritableSequenceFileForm(m_readForm) ? m_readForm : SequenceFileForm::Unknown;
}

bool CTarvelleDoc::IsOwnFile(const QString& path) const {
    return !GetPathName().isEmpty() && QFileInfo(path).absoluteFilePath() == GetPathName();
}

bool CTarvelleDoc::OnSaveDocument(const QString& path) {
    if (IsReadOnlyForm(path))
        return false;
    const SequenceFileWriter writer(PathBytes(path), FormToWrite(path));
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

fw::SaveRequest CTarvelleDoc::GetSaveRequest(bool replace) const {
    fw::SaveRequest request;
    request.proposedName = ProposedSaveName(replace);
    return request;
}

bool CTarvelleDoc::PrepareSave(QString& name, fw::SaveRequest& request, bool) {
    // The own file of a form that cannot be written back whole is never overwritten: ask, then go on as
    // Save As with a name of the native form, which keeps everything the document holds.
    bool proposeNative = m_readForm == SequenceFileForm::Strider;
    if (!name.isEmpty() && IsOwnFile(name) && !m_strUnkept.isEmpty()) {
        if (!ConfirmSaveUnderAnotherName(name, m_strUnkept))
            return false;
        name.clear();
        proposeNative = true;
    }
    if (IsReadOnlyForm(name))
        name.clear();
    if (proposeNative && !request.proposedName.isEmpty())
        request.proposedName += QStringLiteral(".seq");
    return true;
}

CTarvelleDoc::ChosenName CTarvelleDoc::CheckChosenName(QString& name) {
    // Another file of such a form chosen as the target asks the same.
    const QString unkept = UnkeptContentOfFile(name);
    if (unkept.isEmpty())
        return ChosenName::Accept;
    if (!ConfirmSaveUnderAnotherName(name, unkept))
        return ChosenName::Cancel;
    name = WithoutExtension(name) + QStringLiteral(".seq");
    return ChosenName::AskAgain;
}

void CTarvelleDoc::OnSavedAs(const QString& name) {
    m_readForm = FormToWrite(name);
    m_strUnkept.clear();
}

bool CTarvelleDoc::SaveModified() {
    if (!IsModified())
        return true;
    const QString name =
        GetPathName().isEmpty() ? WithoutModifiedMark(GetTitle()) : QFileInfo(GetPathName()).fileName();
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
    ApplyEdit({.kind = SequenceEdit::Kind::Case, .letter = 'U'});
}

void CTarvelleDoc::OnEditLowercase() {
    ApplyEdit({.kind = SequenceEdit::Kind::Case, .letter = 'L'});
}

// The user's change of topology is saved with the file (native and GenBank), so it is asked about at closing
// like any other change. The undo history holds letters only: these take no undo entry.
void CTarvelleDoc::OnConvertCircularize() {
    if (SetTopology(kTopologyCircular).changed)
        SetModifiedFlag(true);
}

void CTarvelleDoc::OnConvertLinearize() {
    if (SetTopology(kTopologyLinear).changed)
        SetModifiedFlag(true);
}
