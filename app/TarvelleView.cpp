#include "TarvelleView.h"

#include "Font.h"
#include "MainFrm.h"
#include "MemoryDC.h"
#include "StatusBar.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"

#include <QPaintEvent>
#include <QScrollBar>

CTarvelleView::CTarvelleView() {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
}

CTarvelleDoc* CTarvelleView::GetDocument() const {
    return static_cast<CTarvelleDoc*>(fw::View::GetDocument());
}

void CTarvelleView::OnInitialUpdate() {
    const FontSettings font = theApp.m_pEditorFont ? *theApp.m_pEditorFont : DefaultEditorFont();
    setFont(fw::CreateFixedFont(theApp.m_strEditorFace, font.height, font.weight));
    fw::View::OnInitialUpdate();
}

void CTarvelleView::OnUpdate(fw::View*, long) {
    UpdateScrollRange();
    FillStatusPanes();
    viewport()->update();
}

void CTarvelleView::OnActivateView(bool active) {
    if (active)
        FillStatusPanes();
}

int CTarvelleView::LineHeight() const {
    return std::max(1, fontMetrics().height());
}

void CTarvelleView::UpdateScrollRange() {
    const CTarvelleDoc* doc = GetDocument();
    const long long lines =
        doc ? (static_cast<long long>(doc->m_strSequence.size()) + kResiduesPerLine - 1) / kResiduesPerLine : 0;
    const int visible = std::max(1, viewport()->height() / LineHeight());
    verticalScrollBar()->setRange(0, static_cast<int>(std::clamp<long long>(lines - visible, 0, INT_MAX)));
    verticalScrollBar()->setPageStep(visible);
}

void CTarvelleView::FillStatusPanes() {
    const CTarvelleDoc* doc = GetDocument();
    fw::StatusBar* bar = theApp.m_pStatusBar;
    if (!doc || !bar)
        return;
    bar->SetPaneText(kPaneType, doc->GetTypeName());
    bar->SetPaneText(kPaneTopology, doc->m_chTopology == 'C' ? QStringLiteral("Circular") : QStringLiteral("Linear"));
}

void CTarvelleView::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect();
    fw::PainterDC screen(viewport());
    CMemoryDC dc(&screen, area.width(), area.height());
    dc.FillSolidRect(QRect(0, 0, area.width(), area.height()), Qt::white);
    const CTarvelleDoc* doc = GetDocument();
    if (doc) {
        dc.SelectFont(font());
        dc.SetTextColor(Qt::black);
        dc.SetBkMode(fw::BkMode::Transparent);
        const int lineHeight = LineHeight();
        const long long first = verticalScrollBar()->value() + area.top() / lineHeight;
        const long long size = static_cast<long long>(doc->m_strSequence.size());
        for (long long line = first;; ++line) {
            const int y = static_cast<int>((line - verticalScrollBar()->value()) * lineHeight) - area.top();
            const long long start = line * kResiduesPerLine;
            if (y >= area.height() || start >= size)
                break;
            const std::size_t count = static_cast<std::size_t>(std::min<long long>(kResiduesPerLine, size - start));
            dc.TextOut(4 - area.left(), y,
                       QString::fromLatin1(doc->m_strSequence.data() + start, static_cast<qsizetype>(count)));
        }
    }
    screen.BitBlt(area.left(), area.top(), area.width(), area.height(), dc, 0, 0);
}

void CTarvelleView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CTarvelleView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    FillStatusPanes();
}
