// Replacing a file without ever losing the old one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Writes the bytes to a temporary file in the target's folder, checks every write, flushes, then renames
// it over the target. A path that is a symbolic link saves to the file the link points to (the link is
// kept), and an existing file keeps its permission bits, owner and group. A file whose bits deny the user
// writing is not replaced. Links are followed only where the kernel's protected-symlinks rule would follow
// them: in a sticky, world-writable folder a link owned by neither the user nor the folder's owner makes the
// write fail. Where a rename would change the file's owner or group, or split its hard links, the new text is
// written into the file itself instead, after a complete copy of the old text is on disk beside it, and that
// copy is put back if the write fails. Returns false (the old file untouched, the temporary removed) on any
// failure. Each write also removes the temporaries that killed writers left in its folder, never one still
// being written.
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
    bool CommitInPlace();

    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
    unsigned m_mode = 0;
    bool m_bFailed = false;
    // The file replaced, when there is one: who owns it, and which file it is.
    bool m_bExisted = false;
    bool m_bInPlace = false;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};

// Whether the user may write the file at path, judged by its permission bits with the process's effective ids
// as open would judge them; a path naming nothing yet may be created. A path through a link that may not be
// followed (ResolveSymbolicLinks) may not be written. Every writer above keeps this rule.
bool MayReplace(const std::string& path);

// Reads a whole regular file into one buffer of its size. Anything else (a folder, a pipe, a device) and a
// file larger than maxBytes is refused without reading a byte, so neither can block or exhaust memory.
// false (bytes empty) on refusal or any read error.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes = UINT64_MAX);
// For tests: ReadRegularFile calls the hook once it knows the file's size, before it reads a byte (a read made
// slow, or a file that shrinks meanwhile). Null for none.
void SetReadRegularFileHook(std::function<void(const std::string& path)> hook);

// The file a path finally names once every symbolic link on the way is followed; the path itself when it
// holds no link. A link to a file that does not exist yet gives the path that file would have. A link the
// kernel's protected-symlinks rule would not follow (in a sticky, world-writable folder, owned by neither the
// effective user nor the folder's owner) is not followed: its own path is given, and the writers refuse it.
std::string ResolveSymbolicLinks(const std::string& path);

// For tests: the writers call the hook at these steps; an answer of false makes the step fail as a failed
// write would. TemporaryWritten comes after the last write to the temporary, before the target is looked at
// again; TargetPartlyWritten after the first piece of new text went into a file written in place.
enum class AtomicWriteStep { TemporaryWritten, TargetPartlyWritten };
void SetAtomicWriteHook(std::function<bool(AtomicWriteStep)> hook);
