// Printing the sequence: the residues in groups of ten, as many whole groups to a line as the print font lets
// fit in the text rectangle, a header with the program's name and a footer "n of m" on every page. Each page's
// lines are painted by the editor's own renderer (SequenceLayout::PaintLines) on a layout without numbers.
#include "TarvelleView.h"

#include "Font.h"
#include "PainterDC.h"
#include "SettingsTable.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"

#include <QApplication>
#include <QPrinter>

#include <algorithm>
#include <climits>

namespace {

constexpr int kTwipsPerInch = 1440;
// The text rectangle: half an inch in from the left and top of the printable area, at most 7.5 by 10 inches.
constexpr int kPrintLeft = 720;
constexpr int kPrintTop = 720;
constexpr int kPrintMargin = 720; // kept free to the right and below on pages smaller than letter size
constexpr int kPrintFontPoints = 14;
constexpr int kFooterFromBottom = 638; // twips from the bottom of the page to the footer's top
constexpr double kFooterRight = 0.544; // the footer ends at this fraction of the page width
// The header: hundredths of an inch from the top-left corner.
constexpr int kHeaderX = 20;
constexpr int kHeaderY = 18;
constexpr int kHeaderPoints = 10;

int TwipsToPixels(long long twips, int dpi) {
    return static_cast<int>(twips * dpi / kTwipsPerInch);
}

long long PixelsToTwips(int pixels, int dpi) {
    return static_cast<long long>(pixels) * kTwipsPerInch / std::max(1, dpi);
}

} // namespace

void CTarvelleView::OnFilePrint() {
    const CTarvelleDoc* doc = GetDocument();
    fw::Printout::PrintWithDialog(*this, this, doc ? doc->GetTitle() : QString());
}

bool CTarvelleView::Print(QPrinter& printer) {
    return fw::Printout(printer).Print(*this);
}

void CTarvelleView::OnBeginPrinting(fw::DC& dc, fw::PrintInfo& info) {
    const QString face = settings::kEditorFace.GetOrDefault(theApp);
    m_printFont = fw::CreateFixedFont(face, -(kPrintFontPoints * info.m_nDpiY / 72), 400);
    if (auto* painter = dynamic_cast<fw::PainterDC*>(&dc); painter && painter->Painter().device())
        m_printFont = FontOnWholePixels(m_printFont, painter->Painter().device());
    const int saved = dc.SaveDC();
    dc.SelectFont(m_printFont);
    const int cx = std::max(1, dc.GetTextExtent(QStringLiteral("A")).width());
    const int cy = std::max(1, dc.GetTextMetrics().height);
    dc.RestoreDC(saved);

    // Capacity from the font really used, so that no residue falls off the end of a line or a page.
    const long long pageWidth = PixelsToTwips(info.m_rectDraw.width(), info.m_nDpiX);
    const long long pageHeight = PixelsToTwips(info.m_rectDraw.height(), info.m_nDpiY);
    const long long right = std::min<long long>(m_rcPrintRight, pageWidth - kPrintMargin);
    const long long bottom = std::min<long long>(-m_rcPrintBottom, pageHeight - kPrintMargin);
    const int width = TwipsToPixels(std::max<long long>(0, right - kPrintLeft), info.m_nDpiX);
    const int height = TwipsToPixels(std::max<long long>(0, bottom - kPrintTop), info.m_nDpiY);
    m_nPrintColumns = static_cast<std::uint64_t>(std::max(1, width / cx));
    const std::uint64_t groupWidth = SequenceLayout::kGroupLength + SequenceLayout::kGroupGap;
    // A group is let through whole even where the page is narrower than it.
    const std::uint64_t groups = std::max<std::uint64_t>(1, (m_nPrintColumns + SequenceLayout::kGroupGap) / groupWidth);
    m_nPrintLines = static_cast<std::uint64_t>(std::max(1, height / cy));

    const std::uint64_t length = m_pSequence ? m_pSequence->size() : 0;
    m_printLayout.Recalc(length, static_cast<unsigned>(std::min<std::uint64_t>(groups, UINT_MAX)), cx, cy, false);
    const std::uint64_t perLine = m_printLayout.ResiduesPerLine();
    const std::uint64_t lines = (length + perLine - 1) / perLine;
    const std::uint64_t pages = std::max<std::uint64_t>(1, (lines + m_nPrintLines - 1) / m_nPrintLines);
    m_nPrintPages = static_cast<int>(std::min<std::uint64_t>(pages, INT_MAX));
    info.m_nMaxPage = m_nPrintPages;
}

void CTarvelleView::OnPrint(fw::DC& dc, fw::PrintInfo& info) {
    PrintHeader(dc, info);
    const int saved = dc.SaveDC();
    dc.SelectFont(m_printFont);
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(Qt::black);
    const int left = TwipsToPixels(kPrintLeft, info.m_nDpiX);
    const int top = TwipsToPixels(kPrintTop, info.m_nDpiY);
    // Black letters on the paper: no background, no selection.
    const SequenceColors ink{Qt::transparent, Qt::black, Qt::transparent, Qt::black, Qt::transparent, Qt::black};
    const std::string_view sequence = m_pSequence ? std::string_view(*m_pSequence) : std::string_view();
    const std::uint64_t first = static_cast<std::uint64_t>(info.m_nCurPage - 1) * m_nPrintLines;
    m_printLayout.PaintLines(dc, sequence, first, first + m_nPrintLines - 1, left, top, 0, 0, ink);
    if (info.m_nCurPage >= m_nPrintPages)
        info.m_bContinuePrinting = false;
    PrintFooter(dc, info);
    dc.RestoreDC(saved);
}

// Nothing to free: the pages are painted from the document's own text.
void CTarvelleView::OnEndPrinting(fw::DC&, fw::PrintInfo&) {}

void CTarvelleView::PrintHeader(fw::DC& dc, fw::PrintInfo& info) {
    const int saved = dc.SaveDC();
    QFont font = QApplication::font();
    font.setPointSize(kHeaderPoints);
    dc.SelectFont(font);
    dc.SetBkMode(fw::BkMode::Transparent);
    dc.SetTextColor(Qt::black);
    dc.TextOut(kHeaderX * info.m_nDpiX / 100, kHeaderY * info.m_nDpiY / 100, QStringLiteral("Tarvelle"));
    dc.RestoreDC(saved);
}

// In the print font: ends a little right of the page's middle, near the bottom.
void CTarvelleView::PrintFooter(fw::DC& dc, fw::PrintInfo& info) {
    const QString text = QStringLiteral("%1 of %2").arg(info.m_nCurPage).arg(m_nPrintPages);
    const long long pageWidth = PixelsToTwips(info.m_rectDraw.width(), info.m_nDpiX);
    const long long pageHeight = PixelsToTwips(info.m_rectDraw.height(), info.m_nDpiY);
    const int x =
        TwipsToPixels(static_cast<long long>(kFooterRight * pageWidth), info.m_nDpiX) - dc.GetTextExtent(text).width();
    const int y = TwipsToPixels(pageHeight - kFooterFromBottom, info.m_nDpiY);
    dc.TextOut(std::max(0, x), std::max(0, y), text);
}
