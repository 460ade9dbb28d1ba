/*
 * Holds the run's single CAppState, reached through a global pointer its constructor sets, and the
 * display helpers around it: a screen scale computed on first use, records reset in place, the
 * analysis windows' title counter and the conversion of stored font sizes into pixel sizes.
 */
#include "AppState.h"

#include "Font.h"
#include "Paths.h"
#include "SettingsTable.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace {

CAppState* g_state = nullptr;

} // namespace

CAppState::CAppState() {
    // Only one instance may be registered at a time; a second construction fails this assertion.
    assert(!g_state);
    g_state = this;
    // The paths are made from the program's folder, known once it runs: the main frame installs or loads them.
    InstallStartDefaults(*this);
}

CAppState::~CAppState() {
    if (g_state == this)
        g_state = nullptr;
}

CAppState& AppState() {
    assert(g_state);
    return *g_state;
}

// Zero means not yet computed; since the scale is at least 1, a stored value always passes the
// test. Example: 144 logical DPI gives 1.5, and 72 gives 1.
double CAppState::GetScreenScale() {
    if (m_dScreenScale > 0)
        return m_dScreenScale;
    // Logical DPI already has Qt's own high-DPI scaling taken out, so a normal screen gives 1.
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_dScreenScale = ScreenScaleFromDpi(screen ? screen->logicalDotsPerInchX() : 96.0);
    return m_dScreenScale;
}

AlignOptions& CAppState::GetAlignOptions(bool reset) {
    if (reset)
        m_alignOptions = AlignOptions{};
    return m_alignOptions;
}

EnzymeOptions& CAppState::GetEnzymeOptions(bool reset) {
    if (reset)
        m_enzymeOptions = EnzymeOptions{};
    return m_enzymeOptions;
}

PrintFormat& CAppState::GetPrintFormat(bool reset) {
    if (reset)
        m_printFormat = PrintFormat{};
    return m_printFormat;
}

QString GetProgramFolder() {
    return fw::ProgramFolder();
}

QString NextCountedTitle(int& counter, const QString& bareTitle) {
    // From the initial -1 the first call gives 0 and the bare title, the second 1 and "bare [1]";
    // INT_MAX wraps to INT_MIN without signed overflow.
    counter = counter == INT_MAX ? INT_MIN : counter + 1;
    if (counter <= 0)
        return bareTitle;
    return QStringLiteral("%1 [%2]").arg(bareTitle).arg(counter);
}

double ScreenScaleFromDpi(double dpi) {
    return std::max(1.0, dpi / 96.0);
}

namespace {
int g_fontDotsPerInch = 0;
} // namespace

// Not cached: without a fixed value each call reads the primary screen again, rounds to a whole
// DPI and keeps at least 1; with no screen it is 96.
int FontDotsPerInch() {
    if (g_fontDotsPerInch > 0)
        return g_fontDotsPerInch;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::max(1, static_cast<int>(screen->logicalDotsPerInchY() + 0.5)) : 96;
}

void SetFontDotsPerInch(int dpi) {
    g_fontDotsPerInch = dpi;
}

int FontPoints(const FontSettings& font) {
    return font.Points(FontDotsPerInch());
}

QFont StoredFixedFont(const QString& face, const FontSettings& font, int dpiY) {
    const int points = FontPoints(font);
    QFont made = fw::CreateFixedFont(face, 0, font.weight);
    // Without a size the font's own default, which is given in points.
    const double size = points > 0 ? points : made.pointSizeF() > 0 ? made.pointSizeF() : 12.0;
    // Points to pixels at 72 points an inch: 10 points at 96 DPI give 13.3, rounded to 13; dpiY
    // and the result are both held at 1 or more.
    made.setPixelSize(std::max(1, static_cast<int>(std::lround(size * std::max(1, dpiY) / 72.0))));
    return made;
}

int GetEnzymeFilterMask() {
    return GetEnzymeFilterMask(AppState().GetEnzymeOptions());
}
