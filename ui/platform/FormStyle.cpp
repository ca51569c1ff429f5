// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormStyle.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Relative luminance and contrast ratio as WCAG 2 defines them.
double Luminance(const QColor &colour) {
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double Contrast(const QColor &one, const QColor &other) {
    const double first = Luminance(one), second = Luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// `front` blended into `back` just enough to stand 3:1 against it, the least
// a control's edge needs to be seen; `front` itself when even that is short.
QColor EdgeOn(const QColor &back, const QColor &front) {
    for (int percent = 30; percent < 100; percent += 5) {
        const auto mix = [percent](int from, int to) {
            return (from * (100 - percent) + to * percent + 50) / 100;
        };
        const QColor edge(mix(back.red(), front.red()), mix(back.green(), front.green()),
                          mix(back.blue(), front.blue()));
        if (Contrast(edge, back) >= 3.0)
            return edge;
    }
    return front;
}

class TightStyle : public QProxyStyle {
  public:
    // Draws and measures through `plain`; asks `hints`, when given, for the
    // style hints it does not set itself.
    TightStyle(QStyle *plain, QStyle *hints) : QProxyStyle(plain), m_hints(hints) {
        if (m_hints)
            m_hints->setParent(this);
    }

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

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The styles draw an unticked box's edge in a shade close to the
        // window (1.2:1 in a dark palette); redrawn in the window text, or in
        // the highlight while the box shows keyboard focus, toned down only
        // as far as it stays clearly visible.
        if (element == PE_IndicatorCheckBox) {
            const QPalette &palette = option->palette;
            const bool focusShown =
                option->state.testFlags(State_HasFocus | State_KeyboardFocusChange);
            const QColor front =
                palette.color(focusShown ? QPalette::Highlight : QPalette::WindowText);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(EdgeOn(palette.color(QPalette::Window), front), 0));
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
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
            if (m_hints)
                return m_hints->styleHint(hint, option, widget, returnData);
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }

  private:
    QStyle *m_hints;
};

// The one made for the application, should it not have a form style yet.
QPointer<QStyle> g_applicationStyle;

// The style the forms are drawn in for the one chosen. Qt 6.8's windows11
// style, Qt's own choice on Windows 11, does not fit them: its unticked check
// boxes stand 1.16:1 from the window (1.29:1 dark), it draws no spin arrows
// and clips the check boxes. The forms keep windowsvista there, which Qt
// takes on Windows 10.
QString FittingStyleName(const QString &chosen) {
    return chosen.compare(QLatin1String("windows11"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("windowsvista")
               : chosen;
}

} // namespace

QStyle *MakeFormStyle(QStyle *chosen) {
    QStyle *plain = chosen;
    while (auto *proxy = qobject_cast<QProxyStyle *>(plain))
        plain = proxy->baseStyle();
    const QString fitting = FittingStyleName(plain->name());
    if (plain == chosen) {
        QStyle *replacement = fitting != plain->name() ? QStyleFactory::create(fitting) : nullptr;
        if (replacement)
            delete chosen;
        return new TightStyle(replacement ? replacement : chosen, nullptr);
    }
    // A proxy (the platform theme's) over a plain style: the adjustments go
    // onto a fresh copy of the plain one, which then asks them for its metrics.
    if (QStyle *copy = QStyleFactory::create(fitting))
        return new TightStyle(copy, chosen);
    return new TightStyle(chosen, nullptr);
}

bool IsFormStyle(const QStyle *style) {
    return dynamic_cast<const TightStyle *>(style) != nullptr;
}

QStyle *FormStyle() {
    QStyle *current = QApplication::style();
    if (IsFormStyle(current))
        return current;
    // A widget does not own the style it is given, so the style lives as long
    // as the application. Qt has made the chosen style by the time the
    // application object exists; a copy of it keeps that one the
    // application's until the form style replaces it.
    if (!g_applicationStyle) {
        g_applicationStyle = MakeFormStyle(QStyleFactory::create(current->name()));
        g_applicationStyle->setParent(qApp);
    }
    return g_applicationStyle;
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

} // namespace gui
