// The titles of the windows made from a sequence: the sequence's name without its extension, and the
// numbering of each kind of window.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The title without the modified mark (the " *" at its end; one inside a name stays).
QString WithoutModifiedMark(const QString& title);
// The name the windows made from a sequence give it: its title without the modified mark (a result is never
// modified) and without its extension, cut at the last '.'; a title without '.' stays whole.
QString BaseTitle(const QString& title);

// A window's title: the kind's text followed by the base name of the sequence's title (when there is one),
// then the number: of the kind's window counter, the first window bare and later ones " [1]", " [2]" and so
// on for the whole run; or a fixed mark in brackets; or none.
struct WindowTitle {
    QString kind{};                     // "Sequence List - ", "Alignment"
    QString sequenceTitle{};            // the analysed sequence window's title; empty: the kind alone
    int* counter = nullptr;             // one of AppState()'s window counters; advanced once per request
    std::optional<std::int64_t> mark{}; // the profiles' first x of a selection
};
// The whole title; advances the counter of a counted kind.
QString MakeWindowTitle(const WindowTitle& title);
// The same with another kind's text in place of the title's, numbered by number (from NextWindowNumber).
QString MakeWindowTitle(const QString& kind, const WindowTitle& title, const QString& number);
// The number part of a title, " [n]" or empty; advances the counter of a counted kind.
QString NextWindowNumber(const WindowTitle& title);
