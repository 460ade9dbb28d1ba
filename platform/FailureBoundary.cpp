#include "FailureBoundary.h"

#include "MessageBox.h"

#include <new>
#include <stdexcept>
#include <system_error>

namespace fw {

namespace {

// Thread creation fails with these when the process or the user has no thread or no memory left for one.
bool IsResourceError(const std::system_error& error) {
    return error.code() == std::errc::resource_unavailable_try_again || error.code() == std::errc::not_enough_memory;
}

} // namespace

QString OutOfMemoryText(const QString& what) {
    return QStringLiteral("Not enough memory for %1: it was stopped.\nEvery window is as it was.").arg(what);
}

bool RunGuarded(const QString& what, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
        // A size past what the containers can hold: more memory than there is, asked for at once.
    } catch (const std::system_error& error) {
        if (!IsResourceError(error))
            throw;
    }
    MessageBox::Show(OutOfMemoryText(what), MessageButtons::Ok, MessageIcon::Warning);
    return false;
}

} // namespace fw
