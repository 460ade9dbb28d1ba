// LibreOffice as an independent reader of our exports. It is slow to start and heavy on a loaded machine, so a
// test program converts all its files in one start, in a private profile, with a time limit that a busy
// two-core machine keeps; ctest runs the programs that start it one at a time. The flat ODF reader gives each
// paragraph's characters with their background and underline.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <csignal>
#include <map>
#include <unistd.h>
#include <vector>

namespace office {

// A start with a new profile takes over a minute on a loaded machine; the limit only ends a hung office.
constexpr int kConversionLimitMs = 900'000;

struct Conversion {
    bool ok = false;
    QString log; // soffice's output, and why the conversion failed
};

// Converts each of `files` (names in `folder`) with one soffice start into `format` (an extension, optionally
// ":filter"), writing folder/out/<base>.<extension>. Fails when soffice fails, passes the limit (it is then
// ended with every process it started) or leaves an output file missing.
inline Conversion ConvertAll(const QString& folder, const QString& format, const QStringList& files) {
    Conversion result;
    const QString profile = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("office-profile"))).toString();
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=") + profile,
                          QStringLiteral("--convert-to"),
                          format,
                          QStringLiteral("--outdir"),
                          QStringLiteral("out")};
    arguments += files;
    QProcess soffice;
    soffice.setWorkingDirectory(folder);
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that a time-out ends soffice.bin as well as the scripts that started it.
    soffice.setChildProcessModifier([] { ::setsid(); });
    soffice.start(QStringLiteral("soffice"), arguments);
    if (!soffice.waitForStarted(60'000)) {
        result.log = QStringLiteral("soffice did not start: ") + soffice.errorString();
        return result;
    }
    const qint64 group = soffice.processId();
    if (!soffice.waitForFinished(kConversionLimitMs)) {
        ::kill(static_cast<pid_t>(-group), SIGKILL);
        soffice.waitForFinished(60'000);
        result.log = QString::fromLocal8Bit(soffice.readAll()) +
                     QStringLiteral("\nsoffice passed its limit of %1 s").arg(kConversionLimitMs / 1000);
        return result;
    }
    result.log = QString::fromLocal8Bit(soffice.readAll());
    if (soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0) {
        result.log += QStringLiteral("\nsoffice ended with status %1").arg(soffice.exitCode());
        return result;
    }
    const QString extension = format.section(QLatin1Char(':'), 0, 0);
    for (const QString& file : files) {
        const QString out = QDir(folder).filePath(QStringLiteral("out/") + QFileInfo(file).completeBaseName() +
                                                  QLatin1Char('.') + extension);
        if (!QFileInfo::exists(out)) {
            result.log += QStringLiteral("\nno ") + out;
            return result;
        }
    }
    result.ok = true;
    return result;
}

struct StyledChar {
    QChar c;
    QString background; // fo:background-color of the character's style, empty when it has none
    bool underlined = false;
};
using StyledLine = std::vector<StyledChar>;

inline QString LineText(const StyledLine& line) {
    QString text;
    for (const StyledChar& c : line)
        text += c.c;
    return text;
}

// The paragraphs of a flat ODF text document, each character with its span's (else its paragraph's) style.
inline std::vector<StyledLine> ReadFodt(const QString& path) {
    struct Style {
        QString background;
        bool underlined = false;
    };
    QFile f(path);
    std::vector<StyledLine> lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    QXmlStreamReader xml(&f);
    std::map<QString, Style> styles;
    QString currentStyle;
    std::vector<QString> styleStack; // the paragraph's style, then its open spans
    bool inParagraph = false;
    auto current = [&]() -> Style { return styleStack.empty() ? Style() : styles[styleStack.back()]; };
    auto append = [&](QChar c) {
        const Style style = current();
        lines.back().push_back({c, style.background, style.underlined});
    };
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"style") {
                currentStyle = xml.attributes().value("style:name").toString();
            } else if (name == u"text-properties" && !currentStyle.isEmpty()) {
                Style& style = styles[currentStyle];
                const QString bg = xml.attributes().value("fo:background-color").toString();
                if (!bg.isEmpty())
                    style.background = bg;
                const QString underline = xml.attributes().value("style:text-underline-style").toString();
                if (!underline.isEmpty())
                    style.underlined = underline != u"none";
            } else if (name == u"p" || name == u"h") {
                lines.emplace_back();
                inParagraph = true;
                styleStack.assign(1, xml.attributes().value("text:style-name").toString());
            } else if (name == u"span") {
                styleStack.push_back(xml.attributes().value("text:style-name").toString());
            } else if (name == u"s" && inParagraph) {
                const QString count = xml.attributes().value("text:c").toString();
                const int n = count.isEmpty() ? 1 : count.toInt();
                for (int i = 0; i < n; ++i)
                    append(QLatin1Char(' '));
            } else if (name == u"tab" && inParagraph) {
                append(QLatin1Char('\t'));
            }
        } else if (xml.isEndElement()) {
            if (name == u"style")
                currentStyle.clear();
            else if (name == u"span" && styleStack.size() > 1)
                styleStack.pop_back();
            else if (name == u"p" || name == u"h")
                inParagraph = false;
        } else if (xml.isCharacters() && inParagraph) {
            for (QChar c : xml.text())
                append(c);
        }
    }
    return lines;
}

// The lines of a text, without their line ends and without the empty lines at its end.
inline QStringList TextLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

} // namespace office
