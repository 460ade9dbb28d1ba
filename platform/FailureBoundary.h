// The one place where work that runs out of memory or of threads is caught: every command the router sends,
// and every dialog button that runs work, passes through it. What failed is reported, and the program goes on;
// the work itself keeps every window as it was by changing nothing until all it needs is made.
#pragma once

#include <QString>

#include <functional>

namespace fw {

// Runs work; when it fails for memory (std::bad_alloc, or a size past what can be allocated) or for a thread
// that cannot be made (std::system_error of a resource), tells the user "Not enough memory ..." naming what,
// and returns false. Any other exception goes on to the caller.
bool RunGuarded(const QString& what, const std::function<void()>& work);

// A slot for a dialog's button that runs its work through RunGuarded.
template <typename Slot> auto Guarded(QString what, Slot slot) {
    return [what = std::move(what), slot = std::move(slot)] { RunGuarded(what, slot); };
}

// The text the user sees for what failed: "Not enough memory for <what>." and that the windows are as they were.
QString OutOfMemoryText(const QString& what);

} // namespace fw
