// The application's style: the platform style, with what it draws or reads over and over for every window
// kept once.
#pragma once

#include <QProxyStyle>

#include <map>

namespace fw {

class FrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes the base style over.
    explicit FrameStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    mutable std::map<StandardPixmap, QIcon> m_icons;
};

} // namespace fw
