#include "FontPage.h"

#include "AppState.h"
#include "Font.h"
#include "OptionsIds.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// The settings loader accepts stored heights up to this many pixels either way.
constexpr int kMaxFontHeight = FontSettings::kMaxHeight;

} // namespace

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long magnitude = (std::llabs(product) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(c);
    const long long value = (product < 0) != (c < 0) ? -magnitude : magnitude;
    return int(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int CFontPage::PointsToHeight(int points, int dpi) {
    // Sizes beyond the stored heights' bound would be thrown away at the next start.
    return std::clamp(MulDiv(points, dpi, 72), -kMaxFontHeight, kMaxFontHeight);
}

void CFontPage::SetDotsPerInch(int dpi) {
    SetFontDotsPerInch(dpi);
}

const QStringList& CFontPage::Sizes() {
    static const QStringList sizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                      "20", "22", "24", "26", "28", "36", "48"};
    return sizes;
}

CFontPage::CFontPage(int printer) : COptionsPage("Font"), m_nPrinter(printer), m_nDotsPerInch(FontDotsPerInch()) {
    m_stored = printer ? AppState().m_printFont : AppState().m_editorFont;
    // The platform gives back the description a font was made with: the sample starts as stored.
    m_sampleFont.face = SettingText(printer ? settings::kPrintFace : settings::kEditorFace);
    m_sampleFont.height = m_stored.height;
    m_sampleFont.weight = m_stored.weight;
    m_nStrikeOut = m_sampleFont.strikeOut;
    m_nUnderline = m_sampleFont.underline;
    m_strFace = m_sampleFont.face;
    // A cell height shows as the points it was chosen as, also a size the list does not hold, so that a chosen
    // size reads back as itself; a character height shows its magnitude, as the list has no size for it.
    m_strSize = FormatInt(m_stored.Points(m_nDotsPerInch));
    m_strStyle = m_sampleFont.weight >= 700 ? QStringLiteral("Bold") : QStringLiteral("Regular");
    m_strStartSize = m_strSize;
    m_strStartStyle = m_strStyle;

    m_faceList = new CEditList(true);
    m_styleList = new CEditList(false);
    m_sizeList = new CEditList(false);
    m_sizeList->Edit()->setMaxLength(32);
    m_sample = new QLabel(QStringLiteral("AaBbYyZz"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(60);
    Register(IDC_FONT_FACE, m_faceList);
    Register(IDC_FONT_STYLE, m_styleList);
    Register(IDC_FONT_SIZE, m_sizeList);
    Register(IDC_FONT_SAMPLE, m_sample);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("&Font:")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Font St&yle:")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("&Size:")), 0, 2);
    grid->addWidget(m_faceList, 1, 0);
    grid->addWidget(m_styleList, 1, 1);
    grid->addWidget(m_sizeList, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid, 1);
    auto* group = new QGroupBox(QStringLiteral("Sample"));
    auto* column = new QVBoxLayout(group);
    column->addWidget(m_sample);
    layout->addWidget(group);
    for (CEditList* list : {m_faceList, m_styleList, m_sizeList}) {
        connect(list, &CEditList::selectionChanged, this, [this] { OnFontChange(); });
        connect(list, &CEditList::focusLost, this, [this] { OnFontChange(); });
    }
}

bool CFontPage::DoDataExchange(bool save) {
    if (save) {
        m_strFace = m_faceList->Text();
        m_strSize = m_sizeList->Text().left(32);
        m_strStyle = m_styleList->Text();
    } else {
        m_faceList->SetText(m_strFace);
        m_sizeList->SetText(m_strSize);
        m_styleList->SetText(m_strStyle);
    }
    return true;
}

bool CFontPage::OnInitDialog() {
    COptionsPage::OnInitDialog();
    const QStringList families = QFontDatabase::families();
    QStringList faces;
    for (const QString& family : families)
        if ((m_nPrinter || fw::IsFixedPitchFamily(family)) && !faces.contains(family))
            faces << family;
    m_faceList->AddItems(faces);

    const int points = MulDiv(m_sampleFont.height, 72, m_nDotsPerInch);
    m_sizeList->AddItems(Sizes());
    m_sizeList->SelectExact(FormatInt(points));
    m_styleList->AddItems({"Regular", "Bold", "Italic", "Bold Italic"});
    m_styleList->SelectExact(m_strStyle);
    m_faceList->SelectExact(m_sampleFont.face);
    // What the page shows of the stored font, after the lists chose their items.
    m_strStartSize = m_sizeList->Text().left(32);
    m_strStartStyle = m_styleList->Text();
    OnFontChange();
    return true;
}

void CFontPage::OnFontChange() {
    for (CEditList* list : {m_faceList, m_styleList, m_sizeList})
        if (list->Edit()->hasFocus() && list->CurrentIndex() >= 0)
            list->SetText(list->ItemText(list->CurrentIndex()));
    TakeTexts();
}

bool CFontPage::OnKillActive() {
    TakeTexts();
    return true;
}

void CFontPage::TakeTexts() {
    UpdateData(true);
    FontDescription font = m_sampleFont;
    font.strikeOut = m_nStrikeOut;
    font.underline = m_nUnderline;
    // Kept whole: a longer family name cut to the old 31 characters would name no font.
    font.face = m_strFace;
    // A size or style left as the page showed it keeps the stored value: the points shown are rounded, and a
    // height made again from them could differ from the one read.
    font.height = m_strSize == m_strStartSize
                      ? m_stored.height
                      : PointsToHeight(ReadDecimalInt(m_strSize), m_nDotsPerInch);
    font.weight = 400;
    font.italic = m_strStyle.contains(QLatin1String("Italic"));
    if (m_strStyle.contains(QLatin1String("Bold")))
        font.weight = 700;
    if (m_strStyle == m_strStartStyle)
        font.weight = m_stored.weight;
    m_sampleFont = font;
    ShowSample();
}

void CFontPage::ShowSample() {
    QFont font(m_sampleFont.face);
    // At the size every output takes: the points shown, at the screen's scale.
    const int points = FontSettings{m_sampleFont.weight, m_sampleFont.height}.Points(m_nDotsPerInch);
    if (points != 0)
        font.setPixelSize(std::max(1, MulDiv(points, m_nDotsPerInch, 72)));
    font.setWeight(m_sampleFont.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(m_sampleFont.italic);
    font.setUnderline(m_sampleFont.underline != 0);
    font.setStrikeOut(m_sampleFont.strikeOut != 0);
    m_sample->setFont(font);
    m_sample->update();
}

void CFontPage::OnOK() {
    // The face is stored whole, as typed or chosen; italic, underline and strike-out are not stored.
    if (m_nPrinter) {
        SetSettingText(settings::kPrintFace, m_sampleFont.face);
        AppState().m_printFont = FontSettings{m_sampleFont.weight, m_sampleFont.height};
    } else {
        SetSettingText(settings::kEditorFace, m_sampleFont.face);
        AppState().m_editorFont = FontSettings{m_sampleFont.weight, m_sampleFont.height};
    }
}
