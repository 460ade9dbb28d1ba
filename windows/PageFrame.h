// The header and footer of a printed page of the plot and result windows, set as the editor prints them:
// "Tarvelle" at the top left, "n of m" near the bottom, in a page mapped to hundredths of an inch.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <QRect>

#include <functional>
#include <string>

class QPaintDevice;

namespace fw {
class DC;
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

// A metafile of what draw draws, on a transparent background at `scale` metafile units per drawing unit;
// measured on reference, else on the screen's resolution.
QByteArray DrawMetafile(QPaintDevice* reference, double scale, const std::function<void(fw::DC&)>& draw);
// The same metafile written into the file at path as it is drawn: a long picture is never whole in memory, and
// the file is replaced only when all of it is written.
bool WriteMetafileFile(const std::string& path, QPaintDevice* reference, double scale,
                       const std::function<void(fw::DC&)>& draw);

// The part of a printed page a picture may fill, in hundredths of an inch: below the header, above the page
// numbers, and as far in from the right edge as the header is from the left.
QRect PageBodyRect(const fw::PrintInfo& info);

// How a picture's drawn part (content, in units that are hundredths of an inch at scale 1) is set on the body:
// scaled by `scale` after moving by `shift`. Content larger than the body is scaled down to fit. With centre, it
// stands in the middle of the body from top to bottom, and across when it would leave the body; without, content
// within the body stays where it is and other content is moved just inside.
struct PagePlacement {
    double scale = 1;
    QPoint shift;
};
PagePlacement PlaceOnPage(const QRect& content, const QRect& body, bool centre);

// The interface font at the header's height, the default footer font.
QFont PageFrameFont();
void PrintPageHeader(fw::DC& dc);
// The page number of the print job's current page, in the given font.
void PrintPageFooter(fw::DC& dc, const fw::PrintInfo& info, int pages, const QFont& font = PageFrameFont());
