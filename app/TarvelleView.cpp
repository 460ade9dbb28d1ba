#include "TarvelleView.h"

#include "AppState.h"
#include "Font.h"
#include "FontPage.h"
#include "MainFrame.h"
#include "MainFrm.h"
#include "MemoryDC.h"
#include "ResourceIds.h"
#include "SettingsTable.h"
#include "StatusBar.h"
#include "StatusPanes.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <new>

namespace {

constexpr int kCaretWidth = 2;
constexpr int kSmallestEditorFont = 12;
constexpr int kLargestEditorFont = 20;

int ToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

CTarvelleView::CTarvelleView() {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const QPalette palette = QApplication::palette();
    m_crMargin = palette.color(QPalette::Button);
    m_crNumbers = palette.color(QPalette::Disabled, QPalette::WindowText);
    m_crBack = palette.color(QPalette::Base);
    m_crText = palette.color(QPalette::Text);
    m_crHighlight = palette.color(QPalette::Active, QPalette::Highlight);
    m_crHighlightText = palette.color(QPalette::Active, QPalette::HighlightedText);

    m_pUndo = std::make_unique<UndoHistory>(theApp.m_nUndoLevels);
    m_caret.SetRepaint([this](const QRect& rect) { viewport()->update(rect); });
    CreateEditorFont();

    OnCommand(fw::ID_FILE_PRINT, [this] { OnFilePrint(); });
    RegisterInputCommands();
    RegisterConvertCommands(*this);
    RegisterAnalyzeCommands(*this);
    RegisterSiteCommands(*this, m_scan);
    RegisterNucleosomeCommand(*this);
}

CTarvelleView::~CTarvelleView() {
    BlankStatusPanes();
}

CTarvelleDoc* CTarvelleView::GetDocument() const {
    return static_cast<CTarvelleDoc*>(fw::View::GetDocument());
}

void CTarvelleView::OnInitialUpdate() {
    if (CTarvelleDoc* doc = GetDocument())
        m_pSequence = &doc->GetSequence();
    fw::View::OnInitialUpdate();
    SetCaretSlot(0, 0);
}

void CTarvelleView::OnUpdate(fw::View* sender, long hint) {
    // This view's own edit runs its after-edit step itself.
    if (m_bInEdit)
        return;
    // Another's change of the letters (Uppercase, a second view): records for redo were made for the old text.
    if (sender != this && (hint == CTarvelleDoc::kHintText || hint == CTarvelleDoc::kHintAll)) {
        if (m_pUndo)
            m_pUndo->redo.clear();
        m_nCurrentHit = -1;
        m_nCurrentOrf = -1;
    }
    RecalcLayout();
    // Type and topology panes follow the document at once (a typed File New, Circularize, conversions).
    SetInfoPanes();
}

void CTarvelleView::OnActivateView(bool active) {
    if (!active)
        return;
    // The main frame blanked the panes: all four come back now, not only once the focus arrives.
    InvalidateSelectionPane();
    UpdateSelectionPane();
    OnCaretMessage();
    SetInfoPanes();
}

// ---- Layout -------------------------------------------------------------------------------------------------

void CTarvelleView::CreateEditorFont() {
    const FontSettings& font = theApp.m_editorFont;
    const QString face = settings::kEditorFace.GetOrDefault(theApp);
    m_font = FontOnWholePixels(StoredFixedFont(face, font, viewport()->logicalDpiY()), viewport());
}

void CTarvelleView::MeasureCharCell() {
    const QFontMetrics metrics(m_font, viewport());
    const int cx = std::max(1, metrics.horizontalAdvance(QLatin1Char('A')));
    const int cy = std::max(1, metrics.height());
    const CTarvelleDoc* doc = GetDocument();
    const std::uint64_t length = doc ? doc->GetSequence().size() : 0;
    m_layout.Recalc(length, theApp.m_nGroupsPerLine, cx, cy);
}

void CTarvelleView::SetMarginRect() {
    m_rcMargin = m_layout.MarginRect();
}

void CTarvelleView::UpdateScrollSizes() {
    m_rcText = m_layout.TextRect();
    const int cy = m_layout.CharHeight();
    const int visibleLines = static_cast<int>(VisibleLineCount());
    QScrollBar* vertical = verticalScrollBar();
    vertical->setSingleStep(cy);
    vertical->setPageStep(std::max(cy, visibleLines * cy));
    vertical->setRange(0, std::max(0, m_rcText.bottom() + 1 - viewport()->height()));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(m_layout.CharWidth());
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setRange(0, std::max(0, m_rcText.right() + 1 - viewport()->width()));
}

void CTarvelleView::RecalcLayout() {
    ++m_nLayoutCount;
    HideEditCaret();
    const std::uint64_t line = CaretLine();
    const int slot = m_nCaretColumn;
    if (CTarvelleDoc* doc = GetDocument())
        m_pSequence = &doc->GetSequence();
    MeasureCharCell();
    SetMarginRect();
    UpdateScrollSizes();
    // The caret keeps its line and slot, but never stands past the end of the text.
    if (line >= m_layout.Lines() || m_layout.IndexOf(line, slot) > m_layout.Length())
        SetCaretSlot(m_layout.LineOf(m_layout.Length()), m_layout.SlotOf(m_layout.Length()));
    else
        SetCaretSlot(line, slot);
    ShowEditCaret();
    viewport()->update();
}

// ---- Caret --------------------------------------------------------------------------------------------------

void CTarvelleView::SetCaretSlot(std::uint64_t line, int slot) {
    const auto& columns = m_layout.Columns();
    if (columns.empty())
        return;
    slot = std::clamp(slot, 0, static_cast<int>(columns.size()) - 1);
    m_nCaretColumn = slot;
    m_nCaretLine = line;
    m_ptCaret =
        QPoint(m_layout.TextRect().left() + columns[slot] * m_layout.CharWidth(), ToInt(m_layout.LineTop(line)));
    m_caret.SetPos(CaretRect().topLeft());
}

QRect CTarvelleView::CaretRect() const {
    const long long row = static_cast<long long>(m_nCaretLine) - static_cast<long long>(FirstVisibleLine());
    return QRect(m_ptCaret.x() - horizontalScrollBar()->value(), ToInt(row * m_layout.CharHeight()), kCaretWidth,
                 m_layout.CharHeight());
}

void CTarvelleView::ShowEditCaret() {
    if (!hasFocus())
        return;
    if (!m_caret.IsCreated() || m_caret.Rect().height() != m_layout.CharHeight())
        m_caret.Create(kCaretWidth, m_layout.CharHeight());
    m_caret.SetPos(CaretRect().topLeft());
    m_caret.Show();
}

void CTarvelleView::HideEditCaret() {
    m_caret.Hide();
}

std::uint64_t CTarvelleView::CaretLine() const {
    return m_nCaretLine;
}

std::uint64_t CTarvelleView::CaretIndex() const {
    return m_layout.IndexOf(m_nCaretLine, m_nCaretColumn);
}

void CTarvelleView::MoveCaretTo(std::uint64_t p) {
    if (p > m_layout.Length() || p > ResiduesPerLine() * m_layout.Lines())
        return;
    SetCaretSlot(m_layout.LineOf(p), m_layout.SlotOf(p));
}

bool CTarvelleView::MoveCaretLeft() {
    const std::uint64_t index = CaretIndex();
    if (index == 0)
        return false;
    MoveCaretTo(index - 1);
    return true;
}

bool CTarvelleView::MoveCaretRight() {
    const std::uint64_t index = CaretIndex();
    if (index >= m_layout.Length())
        return false;
    MoveCaretTo(index + 1);
    return true;
}

bool CTarvelleView::MoveCaretUp() {
    if (m_nCaretLine == 0)
        return false;
    SetCaretSlot(m_nCaretLine - 1, m_nCaretColumn);
    return true;
}

bool CTarvelleView::MoveCaretDown() {
    if (m_nCaretLine + 1 >= m_layout.Lines())
        return false;
    const std::uint64_t line = m_nCaretLine + 1;
    SetCaretSlot(line, std::min(m_nCaretColumn, m_layout.LastSlot(line)));
    return true;
}

void CTarvelleView::CaretFromPoint(QPoint windowPoint) {
    const int cx = m_layout.CharWidth();
    const int cy = m_layout.CharHeight();
    const long long y = std::max(0, windowPoint.y());
    const std::uint64_t line =
        std::min<std::uint64_t>(FirstVisibleLine() + static_cast<std::uint64_t>(y / cy), m_layout.Lines() - 1);
    const int x = windowPoint.x() + horizontalScrollBar()->value() - m_rcText.left();
    // Nearest slot by the point's character column, as a click between two letters goes to the nearer one.
    int slot = m_layout.NearestSlot(x >= 0 ? (x + cx / 2) / cx : 0);
    SetCaretSlot(line, std::min(slot, m_layout.LastSlot(line)));
}

// Above the window: without the scroll flag the caret comes down onto the first line shown; with it the
// view scrolls so that the caret's line is the first shown. Below the window: the view scrolls so that the
// caret's line is the first shown.
bool CTarvelleView::EnsureCaretVisible(bool scroll) {
    const std::uint64_t first = FirstVisibleLine();
    const std::uint64_t visible = VisibleLineCount();
    if (m_nCaretLine < first) {
        if (scroll) {
            ScrollToLine(m_nCaretLine); // the scroll moves the caret with the text
        } else {
            SetCaretSlot(first, std::min(m_nCaretColumn, m_layout.LastSlot(first)));
        }
        return true;
    }
    if (m_nCaretLine >= first + visible)
        ScrollToLine(m_nCaretLine);
    return false;
}

// ---- Scrolling ----------------------------------------------------------------------------------------------

std::uint64_t CTarvelleView::FirstVisibleLine() const {
    return static_cast<std::uint64_t>(verticalScrollBar()->value()) / static_cast<std::uint64_t>(m_layout.CharHeight());
}

std::uint64_t CTarvelleView::VisibleLineCount() const {
    return static_cast<std::uint64_t>(std::max(1, viewport()->height() / m_layout.CharHeight()));
}

bool CTarvelleView::ScrollLines(long long lines) {
    QScrollBar* bar = verticalScrollBar();
    const long long target = (static_cast<long long>(FirstVisibleLine()) + lines) * m_layout.CharHeight();
    const int value = ToInt(std::clamp<long long>(target, bar->minimum(), bar->maximum()));
    if (value == bar->value())
        return false;
    bar->setValue(value);
    return true;
}

void CTarvelleView::ScrollToLine(std::uint64_t line) {
    ScrollLines(static_cast<long long>(line) - static_cast<long long>(FirstVisibleLine()));
}

void CTarvelleView::scrollContentsBy(int, int) {
    // Whole lines are shown from the first one; the window is repainted, not shifted.
    m_caret.SetPos(CaretRect().topLeft());
    viewport()->update();
    PostCaretMessage();
}

void CTarvelleView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    SetMarginRect();
    UpdateScrollSizes();
    m_caret.SetPos(CaretRect().topLeft());
    viewport()->update();
}

void CTarvelleView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int turn = event->angleDelta().y();
    if (turn == 0)
        return;
    FontSettings& font = theApp.m_editorFont;
    // A notch is a point of the size the font page shows, so that each one shows, between the sizes of the cell
    // heights 12 and 20; the height is stored as the page stores that size (a character height stays one).
    const int dpi = FontDotsPerInch();
    const int size = font.height ? font.Points(dpi) : DefaultEditorFont().Points(dpi);
    const int smallest = FontSettings{0, kSmallestEditorFont}.Points(dpi);
    const int largest = FontSettings{0, kLargestEditorFont}.Points(dpi);
    const int changed = std::clamp(size + (turn > 0 ? 1 : -1), std::min(smallest, size), std::max(largest, size));
    font.height = font.height < 0 ? -changed : CFontPage::PointsToHeight(changed, dpi);
    CreateEditorFont();
    m_caret.Destroy();
    RecalcLayout();
    event->accept();
}

// ---- Status panes -------------------------------------------------------------------------------------------

namespace {

// Only the active window's view writes the panes, so a window repainting behind it changes nothing there.
bool OwnsPanes(const CTarvelleView* view) {
    if (!theApp.m_pStatusBar)
        return false;
    const fw::MainFrame* frame = theApp.GetMainWnd();
    return !frame || frame->GetActiveView() == view;
}

} // namespace

QString SelectionPaneText(std::uint64_t lo, std::uint64_t hi) {
    if (lo >= hi)
        return {};
    // Residues counted from 1, as "Pos:" counts them: indexes 92 to 97 are residues 93 to 98.
    return QStringLiteral("Selection: %1 - %2; Length: %3")
        .arg(static_cast<unsigned long long>(lo + 1))
        .arg(static_cast<unsigned long long>(hi))
        .arg(static_cast<unsigned long long>(hi - lo));
}

void CTarvelleView::PostCaretMessage() {
    // Sent after an edit is made: a message that finds no memory leaves the position pane one step behind,
    // never a made edit reported as not made.
    try {
        QMetaObject::invokeMethod(
            this, [this] { OnCaretMessage(); }, Qt::QueuedConnection);
    } catch (const std::bad_alloc&) {
    }
}

void CTarvelleView::OnCaretMessage() {
    if (!OwnsPanes(this))
        return;
    const unsigned long long line = SelectionLow() / ResiduesPerLine() + 1;
    SetStatusPaneText(kPanePosition, QStringLiteral("Ln: %1  Pos: %2").arg(line).arg(CaretIndex() + 1));
}

void CTarvelleView::SetInfoPanes() {
    const CTarvelleDoc* doc = GetDocument();
    if (!doc || !OwnsPanes(this))
        return;
    SetStatusPaneText(kPaneType, doc->GetTypeName());
    SetStatusPaneText(kPaneTopology, doc->GetTopology() == 'L' ? QStringLiteral("Linear") : QStringLiteral("Circular"));
}

void CTarvelleView::SetSelectionPane(const QString& text) {
    if (text == m_strSelectionPane || !OwnsPanes(this))
        return;
    m_strSelectionPane = text;
    SetStatusPaneText(kPaneSelection, text);
}

// ---- Drawing ------------------------------------------------------------------------------------------------

void CTarvelleView::FormatSequenceText(std::string& out, std::string_view sequence, std::uint64_t length) const {
    ::FormatSequenceText(out, sequence, length, SequenceLayout::kGroupLength, SequenceLayout::kGroupGap,
                         SequenceLayout::kResidueGap);
}

std::vector<std::string> CTarvelleView::SplitIntoLines(std::uint64_t lo, std::uint64_t hi) const {
    if (!m_pSequence)
        return {};
    return m_layout.SplitIntoLines(*m_pSequence, lo, hi);
}

SequenceColors CTarvelleView::Colors() const {
    return SequenceColors{m_crMargin, m_crNumbers, m_crBack, m_crText, m_crHighlight, m_crHighlightText};
}

// Only the lines inside the repainted rectangle are drawn into a bitmap of that band, then copied to the
// window: the picture is that of a bitmap of the whole text area, without its size.
void CTarvelleView::paintEvent(QPaintEvent* event) {
    const CTarvelleDoc* doc = GetDocument();
    if (doc)
        m_pSequence = &doc->GetSequence();
    if (m_pSequence && m_pSequence->size() != m_layout.Length())
        MeasureCharCell(); // an edit not yet laid out must not be drawn with the old line count
    const QRect area = event->rect();
    const int cy = m_layout.CharHeight();
    const int firstRow = std::max(0, area.top() / cy);
    const int lastRow = std::max(firstRow, area.bottom() / cy);
    const std::uint64_t firstLine = FirstVisibleLine() + static_cast<std::uint64_t>(firstRow);
    const std::uint64_t lastLine = FirstVisibleLine() + static_cast<std::uint64_t>(lastRow);

    fw::PainterDC screen(viewport());
    CMemoryDC dc(&screen, area.width(), (lastRow - firstRow + 1) * cy);
    dc.FillSolidRect(QRect(0, 0, area.width(), (lastRow - firstRow + 1) * cy), m_crMargin);
    dc.SelectFont(m_font);
    const int x0 = -horizontalScrollBar()->value() - area.left();
    const std::string_view sequence = m_pSequence ? std::string_view(*m_pSequence) : std::string_view();
    m_nDrawnLength = sequence.size();
    const bool selectionFits = SelectionHigh() <= sequence.size();
    m_layout.PaintLines(dc, sequence, firstLine, lastLine, x0, 0, selectionFits ? SelectionLow() : 0,
                        selectionFits ? SelectionHigh() : 0, Colors());
    UpdateSelectionPane();
    screen.BitBlt(area.left(), firstRow * cy, area.width(), (lastRow - firstRow + 1) * cy, dc, 0, 0);

    if (m_caret.IsDrawn() && area.intersects(m_caret.Rect())) {
        QPainter& painter = screen.Painter();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(m_caret.Rect(), Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void CTarvelleView::UpdateSelectionPane() {
    const std::uint64_t lo = SelectionLow();
    const std::uint64_t hi = SelectionHigh();
    if (lo == hi || m_nDrawnLength == 0) {
        SetSelectionPane(QString());
        return;
    }
    if (!m_pSequence || hi > m_pSequence->size())
        return;
    SetSelectionPane(SelectionPaneText(lo, hi));
}
