// The print loop: a printable object is told once that printing begins (it sets the last page), then asked
// for each page in turn; it draws through a DC over the printer, in the printer's device pixels, with (0, 0)
// at the top-left corner of the printable area.
#pragma once

#include <QRect>
#include <QString>

class QPrinter;
class QWidget;

namespace fw {

class DC;

struct PrintInfo {
    int m_nCurPage = 1;
    int m_nMinPage = 1;
    int m_nMaxPage = 1;              // set by OnBeginPrinting; at least 1
    bool m_bContinuePrinting = true; // OnPrint clears it to end the loop early
    QRect m_rectDraw;                // printable area, device pixels, origin (0, 0)
    int m_nDpiX = 96;
    int m_nDpiY = 96;
};

class Printable {
public:
    virtual ~Printable() = default;
    virtual void OnBeginPrinting(DC& dc, PrintInfo& info) = 0;
    virtual void OnPrint(DC& dc, PrintInfo& info) = 0;
    virtual void OnEndPrinting(DC& dc, PrintInfo& info) {
        (void)dc;
        (void)info;
    }
};

class Printout {
public:
    explicit Printout(QPrinter& printer) : m_printer(printer) {}

    // Runs the whole job (the printer's page range, when one is set, limits the pages printed); false when
    // the printer cannot be painted on.
    bool Print(Printable& target);

    // The printer dialog, then the job; false when cancelled or failed.
    static bool PrintWithDialog(Printable& target, QWidget* parent, const QString& documentName);
    // Letter-size PDF with no margins, as the tests read it back.
    static bool PrintToPdf(Printable& target, const QString& path, const QString& documentName);

private:
    QPrinter& m_printer;
};

} // namespace fw
