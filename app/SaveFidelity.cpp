#include "SaveFidelity.h"

#include <QFile>
#include <QStringList>

#include <vector>

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::string_view Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "a", "a and b", "a, b and c".
QString JoinedList(const QStringList& items) {
    if (items.size() <= 1)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.back();
}

QString FurtherRecords(int count) {
    return count == 1 ? QStringLiteral("1 further record") : QStringLiteral("%1 further records").arg(count);
}

// The writer gives a GenBank record its LOCUS line, ORIGIN and the letters; BASE COUNT only repeats the
// letters. Every other keyword line before ORIGIN (with its continuation lines) is annotation.
QStringList GenBankUnkept(std::string_view text) {
    QStringList keywords;
    bool inSequence = false;
    bool ended = false;
    int further = 0;
    for (std::string_view line : Lines(text)) {
        if (ended) {
            if (line.starts_with("LOCUS"))
                ++further;
            continue;
        }
        if (inSequence) {
            ended = line.starts_with("//");
            continue;
        }
        if (line.starts_with("ORIGIN")) {
            inSequence = true;
            continue;
        }
        if (line.empty() || line[0] == ' ' || line[0] == '\t')
            continue;
        const std::string_view keyword = line.substr(0, line.find_first_of(" \t"));
        if (keyword == "LOCUS" || keyword == "BASE")
            continue;
        const QString word = QString::fromLatin1(keyword.data(), static_cast<qsizetype>(keyword.size()));
        if (!keywords.contains(word))
            keywords << word;
    }
    QStringList unkept;
    if (!keywords.isEmpty())
        unkept << QStringLiteral("its %1 lines").arg(JoinedList(keywords));
    if (further > 0)
        unkept << FurtherRecords(further);
    return unkept;
}

// The writer titles its one record with the file's base name.
QStringList FastaUnkept(std::string_view text, std::string_view baseName) {
    int records = 0;
    bool titleKept = true;
    for (std::string_view line : Lines(text)) {
        if (!line.starts_with('>'))
            continue;
        if (records++ == 0)
            titleKept = Trimmed(line.substr(1)) == baseName;
    }
    QStringList unkept;
    if (!titleKept)
        unkept << QStringLiteral("its title line");
    if (records > 1)
        unkept << FurtherRecords(records - 1);
    return unkept;
}

} // namespace

QString UnkeptContent(SequenceFileForm form, std::string_view text, std::string_view baseName) {
    switch (form) {
    case SequenceFileForm::Strider:
        return QStringLiteral("its Strider form, which Tarvelle reads but cannot write");
    case SequenceFileForm::GenBank:
        if (const QStringList unkept = GenBankUnkept(text); !unkept.isEmpty())
            return JoinedList(unkept) + QStringLiteral(", which Tarvelle does not keep");
        return {};
    case SequenceFileForm::Fasta:
        if (const QStringList unkept = FastaUnkept(text, baseName); !unkept.isEmpty())
            return JoinedList(unkept) + QStringLiteral(", which Tarvelle does not keep");
        return {};
    default:
        return {};
    }
}

QString UnkeptContentOfFile(const QString& path) {
    if (!QFile::exists(path))
        return {};
    const std::string name = QFile::encodeName(path).toStdString();
    const SequenceFileReader reader(name);
    if (!reader.fileRead)
        return {};
    return UnkeptContent(reader.ChooseForm(kSequenceFileHeaderWord), reader.text, SequenceFileBaseName(name));
}
