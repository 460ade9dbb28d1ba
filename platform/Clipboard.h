// The system clipboard in the forms the program uses: 8-bit text, "Rich Text Format", an enhanced metafile
// (with a PNG picture beside it) and lists of files.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace fw {

class Clipboard {
public:
    // Replaces the clipboard's contents with 8-bit text (text/plain; each byte one Latin-1 character).
    // False when the clipboard cannot be reached.
    static bool SetText(const QByteArray& text);
    // RTF (text/rtf), with the plain 8-bit text beside it for programs that do not read RTF; the clipboard keeps
    // the buffers given (shared, not copied).
    static bool SetRichText(const QByteArray& rtf, const QByteArray& plain);
    // An enhanced metafile (image/emf and image/x-emf) with a PNG of the same picture.
    static bool SetMetafile(const QByteArray& emf, const QImage& picture);
    // Local files as a file list (text/uri-list), as a file manager puts them there.
    static bool SetFileList(const QStringList& paths);

    // True when the clipboard holds text in any form the program can paste.
    static bool HasText();
    // The clipboard's text as 8-bit text; characters outside Latin-1 become '?'. Empty without text.
    static QByteArray GetText();
    // True when the clipboard holds a list with at least one local file.
    static bool HasFileList();
    // The local files of the clipboard's file list, in order; empty when there is none.
    static QStringList GetFileList();

    static void Clear();
};

} // namespace fw
