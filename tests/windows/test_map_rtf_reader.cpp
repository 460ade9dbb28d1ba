// LibreOffice as an independent RTF reader: the RTF rendering of a site map reads back as the plain rendering,
// line for line, and a colour switch keeps its colour.
#include "MapRowText.h"
#include "MapTestSupport.h"
#include "ResultTables.h"
#include "engine/ToolSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace maptest;

namespace {

bool WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Lines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// One soffice start converts every file given into the format.
bool Convert(const QTemporaryDir& dir, const QString& filter, const QStringList& files) {
    const QString profile = QDir(dir.path()).filePath(QStringLiteral("profile"));
    QString command = QStringLiteral("cd '%1' && soffice --headless -env:UserInstallation=file://%2 --convert-to %3 "
                                     "--outdir out")
                          .arg(dir.path(), profile, filter);
    for (const QString& f : files)
        command += QStringLiteral(" '%1'").arg(f);
    int status = -1;
    testtools::RunCommand(command.toStdString() + " >/dev/null 2>&1", &status);
    return status == 0;
}

MapRows SiteMapWithAwkwardNames() {
    std::mt19937 random(7);
    std::string text(300, 'A');
    for (char& c : text)
        c = "GATC"[random() % 4];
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

    RtfBuilder colour;
    colour.BeginDocument();
    colour.WriteColorTable(0x0000FF, 0x00FF00, 0xFF0000, 0x808080);
    colour.text += "plain ";
    colour.SetForeColor(3);
    colour.AppendText("Coloured");
    colour.SetPlainFont();
    colour.text += "\\par }";
    ASSERT_TRUE(WriteBytes(dir.filePath("colour.rtf"), colour.text));

    ASSERT_TRUE(Convert(dir, QStringLiteral("txt:Text"), {QStringLiteral("map.rtf")}));
    ASSERT_TRUE(Convert(dir, QStringLiteral("fodt"), {QStringLiteral("colour.rtf")}));

    QString read = QString::fromUtf8(ReadBytes(dir.filePath("out/map.txt")));
    if (read.startsWith(QChar(0xFEFF)))
        read.remove(0, 1);
    const std::string plain = RowsToText(rows);
    const QStringList expected = Lines(QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size())));
    const QStringList got = Lines(read);
    ASSERT_GT(expected.size(), 20);
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got[i].toStdString(), expected[i].toStdString()) << "line " << i;
    EXPECT_TRUE(read.contains(QString::fromUtf8("Caf\xc3\xa9I")));

    const QByteArray fodt = ReadBytes(dir.filePath("out/colour.fodt"));
    EXPECT_TRUE(fodt.contains("fo:color=\"#ff0000\"")) << fodt.left(400).constData();
    EXPECT_TRUE(fodt.contains("Coloured"));
}

} // namespace
