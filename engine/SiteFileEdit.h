// Edits of a site file that several copies of the program may edit at the same time.
#pragma once

#include "RecognitionSite.h"

#include <functional>
#include <string>
#include <vector>

// Told when the lock is found held by another and the wait for it begins (true), and when that wait ends, the
// lock had or given up (false). A lock that is free tells nothing.
using SiteFileLockWait = std::function<void(bool waiting)>;

// An exclusive lock on one site file, shared by every copy of the program that edits it. The lock is held on a
// hidden file beside it (".<name>.lock"), not on the file itself: a write renames a new file over the old one,
// and a lock on the old one would not hold for the new. Waits a few seconds for another holder, then gives up.
class SiteFileLock {
public:
    explicit SiteFileLock(const std::string& path, const SiteFileLockWait& onWait = {});
    ~SiteFileLock();
    SiteFileLock(const SiteFileLock&) = delete;
    SiteFileLock& operator=(const SiteFileLock&) = delete;

    bool IsHeld() const { return m_fd >= 0; }

    // For tests: called each time a lock waiting for another holder tries again. Null for none.
    static void SetRetryHook(std::function<void()> hook);

private:
    int m_fd = -1;
};

// Under the lock: reads the entries the file holds now and lets `change` edit them and their order (indexes
// into them, at first every entry in file order), so that an edit made meanwhile by another copy is kept. The
// file is then rewritten: its lines that give no entry, in order, then the entries of the order, in it
// (WriteSiteFileWithLines). False, the file byte for byte as it was, when the lock cannot be had, the file is
// missing or is one Load would not read (a pipe, a device, a file larger than kMaxSiteFileBytes), an entry is
// refused, or the write fails. After a write, `written` gets the entries (in file order, as edited) and
// `writtenOrder` the order: the writer refuses any entry that would read back as another, so the entries of
// the order are what reading the file would give; the entries that the order leaves out must be gone from
// `written`. `onWait` hears of a wait for the lock.
bool EditSiteFileInOrder(
    const std::string& path,
    const std::function<void(std::vector<RecognitionSite>&, std::vector<std::size_t>&)>& change,
    std::vector<RecognitionSite>* written = nullptr, std::vector<std::size_t>* writtenOrder = nullptr,
    const SiteFileLockWait& onWait = {});

// Under the lock: replaces the file with these entries only, as WriteSiteFile does.
bool ReplaceSiteFile(const std::string& path, const std::vector<RecognitionSite>& sites,
                     const SiteFileLockWait& onWait = {});
