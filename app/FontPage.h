// The "Font" page of the editor font (fixed-pitch faces only) or the printer font: face, style and size
// with a sample; OK stores the face, the weight and the height.
#pragma once

#include "OptionsControls.h"
#include "SettingsRecords.h"

#include <QFont>

class QLabel;

class CFontPage : public COptionsPage {
    Q_OBJECT
public:
    // printer: 1 the printer font, 0 the editor font.
    explicit CFontPage(int printer = 1);

    bool OnInitDialog() override;
    // Leaving the page (OK too) takes what the three edits hold, even when OK came by the Enter key
    // without a focus change.
    bool OnKillActive() override;
    void OnOK() override;
    // Takes the three texts and shows the sample in the font they describe.
    void OnFontChange();

    // What a logical font is made from: face, height in the platform's sense, weight, italic.
    struct FontDescription {
        QString face;
        int height = 0;
        int weight = 400;
        bool italic = false;
        int strikeOut = 0;
        int underline = 0;
    };
    const FontDescription& SampleFont() const { return m_sampleFont; }

    // The dots per inch pages made from now on read and write, and the outputs read the stored heights at;
    // 0 reads the screen's again.
    static void SetDotsPerInch(int dpi);
    // The sizes of the size list, in points.
    static const QStringList& Sizes();
    // The cell height (positive) that reads back as the same size in points, for dpi of 72 and more;
    // limited to what the settings loader accepts.
    static int PointsToHeight(int points, int dpi);

    QLabel* m_sample;
    CEditList* m_styleList;
    CEditList* m_sizeList;
    CEditList* m_faceList;
    int m_nStrikeOut = 0;
    int m_nUnderline = 0;
    QString m_strFace;
    QString m_strSize;
    QString m_strStyle;
    int m_nPrinter;
    int m_nDotsPerInch;

protected:
    bool DoDataExchange(bool saveAndValidate) override;

private:
    void ShowSample();
    void TakeTexts();

    FontDescription m_sampleFont;
    // What the page read, and the size and style texts it began with: a text left as it was keeps its value.
    FontSettings m_stored;
    QString m_strStartSize;
    QString m_strStartStyle;
};

// a * b / c rounded half away from zero, as the platform's MulDiv; -1 when c is 0.
int MulDiv(int a, int b, int c);
