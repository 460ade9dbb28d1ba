/*
 * Checks a result's byte need against what the memory budget reports as available and, when it
 * falls short or an allocation has failed, tells the user in a message box, with sizes given as
 * readable text.
 */
#include "MemoryMessages.h"

#include "MemoryBudget.h"
#include "MessageBox.h"

bool RoomForResult(std::uint64_t need) {
    const std::uint64_t available = AvailableMemoryBytes();
    // A need equal to what is available still counts as fitting, and no message is shown then.
    if (need <= available)
        return true;
    fw::MessageBox::Show(QStringLiteral("This result needs about %1 of memory, and only %2 is available.\n"
                                        "Select a shorter part of the sequence, or free some memory, and try again.")
                             .arg(MemorySizeText(need), MemorySizeText(available)));
    return false;
}

void ReportOutOfMemory(std::uint64_t asked) {
    fw::MessageBox::Show(QStringLiteral("Not enough memory for this result: it asked for about %1.\n"
                                        "The other windows are as they were.")
                             .arg(MemorySizeText(asked)));
}
