/*
 * Runs a print job over a QPrinter. Print opens a PainterDC on the printer and calls the
 * Printable's OnBeginPrinting, which sets the last page. It then calls OnPrint for each page in
 * the range, starting a new page between them, and calls OnEndPrinting at the end. Each OnPrint
 * runs between SaveDC and RestoreDC, so DC state set on one page does not carry over to the next.
 * PrintWithDialog and PrintToPdf set up a printer and then call Print.
 */
#include "Printout.h"

#include "PainterDC.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace fw {

bool Printout::Print(Printable& target) {
    PainterDC dc(&m_printer);
    if (!dc.IsActive())
        return false;
    PrintInfo info;
    info.m_nDpiX = m_printer.logicalDpiX();
    info.m_nDpiY = m_printer.logicalDpiY();
    info.m_rectDraw = QRect(QPoint(0, 0), m_printer.pageLayout().paintRectPixels(m_printer.resolution()).size());
    target.OnBeginPrinting(dc, info);
    // A last page below the first is raised to the first, so the full range holds at least one
    // page.
    info.m_nMaxPage = std::max(info.m_nMinPage, info.m_nMaxPage);

    int first = info.m_nMinPage;
    int last = info.m_nMaxPage;
    // A page range set on the printer cuts the pages. Pages 1 to 10 with a range of 3 to 20 print
    // 3 to 10, and a to-page below the from-page prints only the from-page.
    if (m_printer.printRange() == QPrinter::PageRange && m_printer.fromPage() > 0) {
        first = std::max(first, m_printer.fromPage());
        last = std::min(last, std::max(first, m_printer.toPage()));
    }
    bool firstPage = true;
    for (int page = first; page <= last && info.m_bContinuePrinting; ++page) {
        // newPage is called only between pages, because the printer starts on a blank first page.
        if (!firstPage)
            m_printer.newPage();
        firstPage = false;
        info.m_nCurPage = page;
        const int saved = dc.SaveDC();
        target.OnPrint(dc, info);
        dc.RestoreDC(saved);
    }
    target.OnEndPrinting(dc, info);
    return true;
}

bool Printout::PrintWithDialog(Printable& target, QWidget* parent, const QString& documentName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return Printout(printer).Print(target);
}

bool Printout::PrintToPdf(Printable& target, const QString& path, const QString& documentName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(documentName);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return Printout(printer).Print(target);
}

} // namespace fw
