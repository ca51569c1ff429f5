// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormStyle.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>

namespace {

class TightStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override {
        switch (metric) {
        case PM_TabBarTabHSpace:
            return 12;
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return 13;
        case PM_CheckBoxLabelSpacing:
            return 4;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override {
        // The menu bar's overflow button: the window is too wide for its two
        // menus ever to overflow, and loading the picture would bring in the
        // image format plugins before the first frame.
        if (icon == SP_ToolBarHorizontalExtensionButton)
            return {};
        return QProxyStyle::standardIcon(icon, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        switch (hint) {
        // Holding a spin arrow repeats after 400 ms, then every 100 ms, one
        // step at a time whatever modifier is held.
        case SH_SpinBox_ClickAutoRepeatThreshold:
            return 400;
        case SH_SpinBox_ClickAutoRepeatRate:
            return 100;
        case SH_SpinBox_StepModifier:
            return Qt::NoModifier;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

} // namespace

QStyle *FormStyle() {
    // A widget does not own the style it is given, so the style lives as long
    // as the application.
    static QPointer<QStyle> style;
    if (!style) {
        style = new TightStyle;
        style->setParent(qApp);
    }
    return style;
}

void ApplyFormStyle(QWidget &form) {
    for (QLabel *label : form.findChildren<QLabel *>()) {
        QRect bounds = label->geometry();
        const int width = label->sizeHint().width();
        if (label->alignment() & Qt::AlignRight)
            bounds.setLeft(bounds.right() + 1 - width);
        else
            bounds.setWidth(width);
        label->setGeometry(bounds);
    }
}
