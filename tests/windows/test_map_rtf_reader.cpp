// LibreOffice as an independent RTF reader: the RTF rendering of a site map reads back as the plain rendering,
// line for line, and a colour switch keeps its colour.
#include "MapRowText.h"
#include "MapTestSupport.h"
#include "OfficeSupport.h"
#include "engine/ToolSupport.h"
#include "RandomText.h"
#include "ResultTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace maptest;

namespace {

// Returns true only when the file opens for writing and every byte is written.
bool WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// Returns an empty array when the file cannot be opened.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The enzyme names carry braces, a backslash and a byte above 127, all of which RTF must escape,
// and "None{" has no site; the map covers all 300 bases of random text, with the result tables
// appended.
MapRows SiteMapWithAwkwardNames() {
    const std::string text = testtools::RandomDna(300, 7);
    const SiteHitSet set = MakeHitSet(
        {{"Eco{R}I", {12}}, {"Back\\slash", {15, 140}}, {"Caf\xe9I", {200}}, {"Bam}HI", {16, 17, 260}}, {"None{", {}}},
        300);
    static const PrintFormat format = Format(true, 10, 2, 0, true);
    std::vector<std::int32_t> pages;
    TextMapModel model(text, 1, 300, &set, format, 8, 16, 82, 60, pages, 'D', nullptr);
    MapRows rows;
    model.BuildSiteMap(rows);
    std::vector<int> order;
    set.OrderBySiteCount(order);
    AppendResultTables(&set, order, 'L', {82 * 8, 8, 60}, rows, pages);
    return rows;
}

TEST(MapRtfReader, LibreOfficeReadsTheRtfAsThePlainText) {
    TARVELLE_NEED_PROGRAM("soffice", "libreoffice-writer-nogui");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const MapRows rows = SiteMapWithAwkwardNames();
    RtfBuilder rtf;
    ASSERT_TRUE(WriteBytes(dir.filePath("map.rtf"), RowsToRtf(rows, rtf)));

    // A second document gives one word colour index 3 and then returns to the plain font; the
    // check below expects that word's colour as #ff0000, the third value given to the table.
    RtfBuilder colour;
    colour.BeginDocument();
    colour.WriteColorTable(0x0000FF, 0x00FF00, 0xFF0000, 0x808080);
    colour.text += "plain ";
    colour.SetForeColor(3);
    colour.AppendText("Coloured");
    colour.SetPlainFont();
    colour.text += "\\par }";
    ASSERT_TRUE(WriteBytes(dir.filePath("colour.rtf"), colour.text));

    const office::Conversion conversion = office::ConvertAll(dir.path(), QStringLiteral("fodt"),
                                                             {QStringLiteral("map.rtf"), QStringLiteral("colour.rtf")});
    ASSERT_TRUE(conversion.ok) << conversion.log.toStdString();

    QStringList got;
    for (const office::StyledLine& line : office::ReadFodt(dir.filePath("out/map.fodt")))
        got << office::LineText(line);
    // Trailing empty lines in the converted text are dropped before the line counts are compared.
    while (!got.isEmpty() && got.back().isEmpty())
        got.pop_back();
    const std::string plain = RowsToText(rows);
    // The plain rendering is read as Latin-1, so its one high byte becomes a single character, the
    // same one the UTF-8 check below looks for.
    const QStringList expected =
        office::TextLines(QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size())));
    ASSERT_GT(expected.size(), 20);
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got[i].toStdString(), expected[i].toStdString()) << "line " << i;
    EXPECT_TRUE(got.join('\n').contains(QString::fromUtf8("Caf\xc3\xa9I")));

    const QByteArray fodt = ReadBytes(dir.filePath("out/colour.fodt"));
    EXPECT_TRUE(fodt.contains("fo:color=\"#ff0000\"")) << fodt.left(400).constData();
    EXPECT_TRUE(fodt.contains("Coloured"));
}

} // namespace
