// The header and footer of a printed page of the plot and result windows, set as the editor prints them:
// "Tarvelle" at the top left, "n of m" near the bottom, in a page mapped to hundredths of an inch.
#pragma once

#include <QFont>

#include <memory>

class AtomicFileWriter;
class QPaintDevice;

namespace fw {
class DC;
class EmfDC;
struct PrintInfo;
} // namespace fw

// Hundredths of an inch from the page bottom to the footer's top.
inline constexpr int kPageFooterFromBottom = 44;

// The font at the pixel size it has on a layout device of that resolution. A font sized in points is sized
// anew by every device, on top of the scale a printed page or a metafile sets; in layout pixels it keeps its
// size relative to the rest of the picture on every device.
QFont FontInLayoutPixels(QFont font, int dpiY);

// A device with the screen's resolution, on which a window-free layout measures its fonts as its window would.
QPaintDevice* ScreenMetricsDevice();

// A metafile drawn into file, its records written where the writer places them; measured on reference, else
// on the screen's resolution.
std::unique_ptr<fw::EmfDC> MetafileInto(AtomicFileWriter& file, QPaintDevice* reference);

// The interface font at the header's height, the default footer font.
QFont PageFrameFont();
void PrintPageHeader(fw::DC& dc);
// The page number of the print job's current page, in the given font.
void PrintPageFooter(fw::DC& dc, const fw::PrintInfo& info, int pages, const QFont& font = PageFrameFont());
