// A restriction result window opened the road the commands take: open, fill, title; then the first paint.
#pragma once

#include "RestrictionScan.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "TarvelleApp.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace apptest {

// beforeFill sees the empty document, after its window has been made.
inline CResultView* OpenResultView(const Scan& scan, std::uint16_t flags, int options, char topology,
                                   const QString& title, const std::function<void(CResultDoc&)>& beforeFill = {}) {
    auto* doc = dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString()));
    EXPECT_NE(doc, nullptr);
    if (!doc)
        return nullptr;
    if (beforeFill)
        beforeFill(*doc);
    doc->SetResults({.text = scan.sequence,
                     .start = 1,
                     .displayFlags = flags,
                     .mapOptions = options,
                     .hits = scan.hits,
                     .type = 'D',
                     .topology = topology});
    doc->SetTitle(title);
    CResultView* view = CResultView::Of(doc);
    EXPECT_NE(view, nullptr);
    if (view) {
        view->resize(800, 600);
        view->grab();
    }
    return view;
}

} // namespace apptest
