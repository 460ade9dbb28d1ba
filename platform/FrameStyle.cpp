#include "FrameStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace fw {

namespace {
bool IsTitleBarIcon(QStyle::StandardPixmap icon) {
    switch (icon) {
    case QStyle::SP_TitleBarMenuButton:
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarShadeButton:
    case QStyle::SP_TitleBarUnshadeButton:
    case QStyle::SP_TitleBarContextHelpButton:
        return true;
    default:
        return false;
    }
}

// Everything of a scroll bar that its picture shows.
QString ScrollBarKey(const QStyleOptionSlider& bar, qreal ratio) {
    return QStringLiteral("fw-scrollbar-%1x%2-%3-%4-%5-%6-%7-%8-%9-%10-%11-%12-%13-%14-%15-%16")
        .arg(bar.rect.width())
        .arg(bar.rect.height())
        .arg(static_cast<int>(bar.state))
        .arg(static_cast<int>(bar.direction))
        .arg(bar.palette.cacheKey())
        .arg(static_cast<int>(bar.subControls))
        .arg(static_cast<int>(bar.activeSubControls))
        .arg(static_cast<int>(bar.orientation))
        .arg(bar.minimum)
        .arg(bar.maximum)
        .arg(bar.sliderPosition)
        .arg(bar.sliderValue)
        .arg(bar.pageStep)
        .arg(bar.singleStep)
        .arg(bar.upsideDown ? 1 : 0)
        .arg(ratio);
}
} // namespace

FrameStyle::FrameStyle(QStyle* base) : QProxyStyle(base) {}

QIcon FrameStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    // Each child window's frame asks for its title-bar icons as it is made, and the style reads them from their
    // image files every time: a fifth of the cost of opening a window. They are the same each time.
    if (option || !IsTitleBarIcon(icon))
        return QProxyStyle::standardIcon(icon, option, widget);
    auto [at, made] = m_icons.try_emplace(icon);
    if (made)
        at->second = QProxyStyle::standardIcon(icon, nullptr, widget);
    return at->second;
}

void FrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
    // The raster engine draws each line of a scroll bar pixel by pixel and hands every few hundred pixels to
    // its thread pool, waiting for a thread each time: on a busy machine, half of what showing a new window
    // costs. Every new window shows the same scroll bar, so its picture is drawn once and copied after.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || !qobject_cast<const QScrollBar*>(widget) || !painter ||
        !painter->transform().isIdentity() || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || bar->rect.isEmpty() ||
        styleHint(SH_ScrollBar_Transient, option, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key = ScrollBarKey(*bar, ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(bar->rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QStyleOptionSlider atOrigin(*bar);
        atOrigin.rect.moveTo(0, 0);
        QPainter onPicture(&picture);
        onPicture.setFont(painter->font());
        QProxyStyle::drawComplexControl(control, &atOrigin, &onPicture, widget);
        onPicture.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(bar->rect.topLeft(), picture);
}

} // namespace fw
