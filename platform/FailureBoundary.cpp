#include "FailureBoundary.h"

#include "MessageBox.h"

namespace fw {

// Thread creation fails with these when the process or the user has no thread or no memory left for one.
bool IsShortage(const std::system_error& error) {
    return error.code() == std::errc::resource_unavailable_try_again || error.code() == std::errc::not_enough_memory;
}

QString OutOfMemoryText(const QString& what) {
    return QStringLiteral("Not enough memory for %1: it was stopped.\nEvery window is as it was.").arg(what);
}

bool ReportShortage(const QString& what) {
    MessageBox::Show(OutOfMemoryText(what), MessageButtons::Ok, MessageIcon::Warning);
    return false;
}

} // namespace fw
