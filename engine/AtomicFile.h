// Replacing a file without ever losing the old one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Writes the bytes to a temporary file in the target's folder, checks every write, flushes, then renames
// it over the target. A path that is a symbolic link saves to the file the link points to (the link is
// kept), and an existing file keeps its permission bits. A file whose bits deny the user writing is not
// replaced. Returns false (the old file untouched, the temporary removed) on any failure. Each write also
// removes the temporaries that killed writers left in its folder, never one still being written.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same for bytes made piece by piece, so that a large file is never held whole: `produce` hands each piece
// to the writer it is given, which returns false once a write has failed; produce returns false to give up.
using FilePieceWriter = std::function<bool(std::string_view)>;
bool WriteFileAtomicallyInPieces(const std::string& path, const std::function<bool(const FilePieceWriter&)>& produce);

// A file written piece by piece, so a large one never has to be whole in memory: WriteAt puts
// bytes at an offset of the temporary file (also over bytes already written), Commit flushes it and renames
// it over the target. Until a successful Commit the target is untouched; the temporary goes with the writer.
// A target whose bits deny the user writing opens no writer.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool WriteAt(std::uint64_t offset, std::string_view bytes);
    bool Commit();

private:
    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
    unsigned m_mode = 0;
    bool m_bFailed = false;
};

// Whether the user may write the file at path, judged by its permission bits with the process's effective ids
// as open would judge them; a path naming nothing yet may be created. Every writer above keeps this rule.
bool MayReplace(const std::string& path);

// Reads a whole file in binary; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Reads a whole regular file into one buffer of its size. Anything else (a folder, a pipe, a device) and a
// file larger than maxBytes is refused without reading a byte, so neither can block or exhaust memory.
// false (bytes empty) on refusal or any read error.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes = UINT64_MAX);
// For tests: ReadRegularFile calls the hook once it knows the file's size, before it reads a byte (a read made
// slow, or a file that shrinks meanwhile). Null for none.
void SetReadRegularFileHook(std::function<void(const std::string& path)> hook);

// The file a path finally names once every symbolic link on the way is followed; the path itself when it
// is no link. A link to a file that does not exist yet gives the path that file would have.
std::string ResolveSymbolicLinks(const std::string& path);
