// The one place where work that runs out of memory or of threads is caught: every command the router sends,
// and every dialog button that runs work, passes through it. What failed is reported, and the program goes on;
// the work itself keeps every window as it was by changing nothing until all it needs is made.
#pragma once

#include <QString>

#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fw {

// Whether a system error is the system's refusal of a thread or of memory for one.
bool IsShortage(const std::system_error& error);
// Tells the user what ran out of memory; returns false.
bool ReportShortage(const QString& what);

// Runs work; when it fails for memory (std::bad_alloc, or a size past what can be allocated) or for a thread
// that cannot be made (std::system_error of a resource), tells the user "Not enough memory ..." naming what,
// and returns false. Any other exception goes on to the caller. A template, not a std::function: the work is
// handed over without an allocation of its own, which could fail before the guard stands.
template <typename Work> bool RunGuarded(const QString& what, Work&& work) {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
        // A size past what the containers can hold: more memory than there is, asked for at once.
    } catch (const std::system_error& error) {
        if (!IsShortage(error))
            throw;
    }
    return ReportShortage(what);
}

// A slot for a dialog's button that runs its work through RunGuarded.
template <typename Slot> auto Guarded(QString what, Slot slot) {
    return [what = std::move(what), slot = std::move(slot)] { RunGuarded(what, slot); };
}

// The text the user sees for what failed: "Not enough memory for <what>." and that the windows are as they were.
QString OutOfMemoryText(const QString& what);

} // namespace fw
