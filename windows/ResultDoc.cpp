/*
 * Holds a result window's data, copied in once by SetResults, and routes Save As. The renderer
 * built here lays out from the document's getters and BuildMapModels. OnSaveDocument picks a
 * metafile, RTF or text by extension and display flags, and streams it through the renderer.
 * GetSaveRequest offers the matching filters. The modified flag is always kept clear, and opening
 * from a file always fails.
 */
#include "ResultDoc.h"

#include "AppState.h"
#include "AtomicFile.h"
#include "GraphicMap.h"
#include "ResultRenderer.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxFileName = 260;
const QString kEmfFilter = QStringLiteral("Enhanced Metafile (*.emf)");
const QString kRtfFilter = QStringLiteral("Rich Text Format (RTF) (*.rtf)");
const QString kTextFilter = QStringLiteral("Text file (*.txt)");

// The text after the last dot, or the whole path when there is no dot: "b.RTF" gives "RTF".
QString Extension(const QString& path) {
    const qsizetype dot = path.lastIndexOf('.');
    return dot < 0 ? path : path.mid(dot + 1);
}

} // namespace

CResultDoc::CResultDoc() : m_pRenderer(std::make_unique<ResultRenderer>(*this)) {}

CResultDoc::~CResultDoc() = default;

void CResultDoc::SetResults(const ResultContent& content) {
    m_strSequence = content.text;
    m_nStart = content.start;
    // The length of the given text, which the copy shares.
    m_nLength = static_cast<std::int32_t>(content.text.size());
    m_wDisplayFlags = content.displayFlags;
    m_nMapOptions = content.mapOptions;
    m_pHitSet = content.hits;
    m_chType = content.type;
    m_chTopology = content.topology;
    m_pCodonTable = content.codonTable ? std::make_unique<CodonTable>(*content.codonTable) : nullptr;
    m_nFrames = content.frames;
    m_hitOrder.clear();
    // Without a hit set the order stays empty.
    if (m_pHitSet)
        m_pHitSet->OrderBySiteCount(m_hitOrder);
    m_printFormat = AppState().GetPrintFormat();
    m_bFilled = true;
    UpdateAllViews(nullptr);
}

TextMapModel* CResultDoc::BuildMapModels(std::int32_t charWidth, std::int32_t lineHeight, std::int32_t charsPerLine,
                                         std::int32_t linesPerPage, std::vector<std::int32_t>& pageBreaks) {
    // Each call replaces the owned model, so a pointer from an earlier call no longer holds. With
    // both flags set, the site map is the model kept; with neither, the previous model is
    // returned, which is null at first.
    if (m_wDisplayFlags & kShowTranslation)
        m_pTextMap = std::make_unique<TextMapModel>(m_strSequence, m_nStart, m_nLength, nullptr, m_printFormat,
                                                    charWidth, lineHeight, charsPerLine, linesPerPage, pageBreaks,
                                                    m_chType, m_pCodonTable.get());
    if (m_wDisplayFlags & kShowSequenceList)
        m_pTextMap = std::make_unique<TextMapModel>(m_strSequence, m_nStart, m_nLength, m_pHitSet.get(), m_printFormat,
                                                    charWidth, lineHeight, charsPerLine, linesPerPage, pageBreaks,
                                                    m_chType, nullptr);
    return m_pTextMap.get();
}

int CResultDoc::FirstSingleCutter() const {
    return ::FirstSingleCutter(m_pHitSet.get(), m_hitOrder);
}

void CResultDoc::SetModifiedFlag(bool) {
    // The flag is cleared whatever the argument, and " *" is taken out of the title.
    fw::Document::SetModifiedFlag(false);
    QString title = GetTitle();
    if (title.contains(QStringLiteral(" *"))) {
        title.remove(QStringLiteral(" *"));
        SetTitle(title);
    }
}

void CResultDoc::DeleteContents() {
    // Only the hit set is released; the text stays.
    m_pHitSet.reset();
}

bool CResultDoc::OnOpenDocument(const QString&) {
    return false;
}

bool CResultDoc::OnSaveDocument(const QString& path) {
    ResultRenderer& renderer = Renderer();
    const QString extension = Extension(path);
    // Encoded in the local file-name encoding for the std::string writers.
    const std::string file = QFile::encodeName(path).toStdString();
    bool ok = false;
    // A window showing only the map has no text: it writes its metafile whatever the name.
    if (extension.compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0 || m_wDisplayFlags == kShowGraphicMap) {
        // Written as it is drawn: a long listing's metafile is never whole in memory.
        ok = renderer.SaveMetafile(file, kResultSaveInchesPerUnit);
    } else {
        // Written as they are made: a genome's listing runs to hundreds of megabytes.
        const bool rtf = extension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
        // Any extension other than "rtf", such as ".txt" or none at all, gives plain text.
        ok = WriteFileAtomicallyInPieces(file, [&renderer, rtf](const FilePieceWriter& write) {
            return rtf ? renderer.WriteRtf(write) : renderer.WriteText(write);
        });
    }
    // The flag is cleared even when the write failed.
    SetModifiedFlag(false);
    return ok;
}

fw::SaveRequest CResultDoc::GetSaveRequest(bool) const {
    fw::SaveRequest request;
    // Equality means the map alone; the branch below takes a map shown together with text.
    if (m_wDisplayFlags == kShowGraphicMap) {
        request.filters = {kEmfFilter};
        request.defaultSuffix = QStringLiteral("emf");
    } else if (m_wDisplayFlags & kShowGraphicMap) {
        request.filters = {kEmfFilter, kRtfFilter, kTextFilter};
        request.defaultSuffix = QStringLiteral("emf");
    } else {
        request.filters = {kRtfFilter, kTextFilter};
        request.defaultSuffix = QStringLiteral("rtf");
    }
    // The title is cut to 260 characters.
    request.proposedName = GetTitle().left(kMaxFileName);
    request.addToRecentFiles = false;
    return request;
}
