/*
 * Wraps the system clipboard. Each setter builds a fresh QMimeData and passes it to Put, which
 * either hands it to the clipboard or deletes it. The getters read whatever the clipboard holds
 * now. Without a GUI application object, the setters return false and the getters return empty
 * results.
 */
#include "Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace fw {

namespace {

QClipboard* SystemClipboard() {
    // Null when the running application object is not a QGuiApplication or there is none.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

bool Put(QMimeData* data) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) {
        // Nothing else takes the data here, so it is deleted to avoid a leak.
        delete data;
        return false;
    }
    clipboard->setMimeData(data); // the clipboard owns it from here
    return true;
}

QString Latin1(const QByteArray& text) {
    // Each byte maps to one character from U+0000 to U+00FF.
    return QString::fromLatin1(text);
}

// Only real text counts: Qt would also offer a file list as text.
bool HoldsText(const QMimeData* data) {
    if (!data)
        return false;
    // Matches "text/plain" both bare and with parameters such as a charset.
    for (const QString& format : data->formats()) {
        if (format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")))
            return true;
    }
    return false;
}

} // namespace

bool Clipboard::SetText(const QByteArray& text) {
    auto* data = new QMimeData;
    data->setText(Latin1(text));
    return Put(data);
}

bool Clipboard::SetRichText(const QByteArray& rtf, const QByteArray& plain) {
    auto* data = new QMimeData;
    // The buffers are shared, not copied: a large window's copy is held once.
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    // Plain text is read as UTF-8, which ASCII already is; only 8-bit text is turned into it.
    const bool ascii =
        std::all_of(plain.begin(), plain.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    data->setData(QStringLiteral("text/plain"), ascii ? plain : Latin1(plain).toUtf8());
    return Put(data);
}

bool Clipboard::SetMetafile(const QByteArray& emf, const QImage& picture) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/emf"), emf);
    data->setData(QStringLiteral("image/x-emf"), emf);
    // The PNG is added only when a picture is given.
    if (!picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        data->setData(QStringLiteral("image/png"), png);
    }
    return Put(data);
}

bool Clipboard::SetFileList(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return Put(data);
}

bool Clipboard::HasText() {
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return HoldsText(data);
}

QByteArray Clipboard::GetText() {
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!HoldsText(data))
        return {};
    // A NUL ends the text, as it ends an 8-bit clipboard text.
    QString text = data->text();
    // For example, "AC\0GT" yields "AC".
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text.toLatin1();
}

bool Clipboard::HasFileList() {
    // True only when at least one URL is a local file.
    return !GetFileList().isEmpty();
}

QStringList Clipboard::GetFileList() {
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // URLs that are not local files are skipped.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

void Clipboard::Clear() {
    if (QClipboard* clipboard = SystemClipboard())
        clipboard->clear();
}

} // namespace fw
