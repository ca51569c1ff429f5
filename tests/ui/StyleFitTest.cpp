// SPDX-License-Identifier: GPL-3.0-or-later
// The forms in every style and palette they may meet: each of Qt's built-in
// styles with the form style's adjustments, in a light and a dark palette,
// bare and under a proxy style of the kind a platform theme hands out (qt6ct
// does). Every text fits its control, each tab caption fits the room the style
// draws it in, and an unticked check box's edge stands at least 3:1 from the
// window around it.
//
// underThePlatformTheme checks the same in the style and palette the platform
// theme of the environment gives; the themes tests run it in Xvfb under qt6ct
// and the GTK theme, with THEME_STYLE and THEME_PALETTE saying what the theme
// was set up to give, so a theme that was not in effect fails too; the
// Windows tests run it at 150 % (THEME_SCALE) under Wine.
#include "Application.h"
#include "UiTestSupport.h"
#include "Unit1.h"
#include "Unit2.h"
#include "platform/FormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The common dark palette for Qt's styles: light text on grey.
QPalette DarkPalette() {
    const QColor window(53, 53, 53), base(42, 42, 42);
    QPalette palette(Qt::white, window, window.lighter(150), window.darker(200), window.darker(150),
                     Qt::white, Qt::white, base, window);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

// WCAG 2: relative luminance of an sRGB colour, and the contrast ratio.
double Luminance(QRgb rgb) {
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double Contrast(QRgb one, QRgb other) {
    const double a = Luminance(one), b = Luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString SizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The style that draws, under the application's proxies.
QString PlainStyleName() {
    const QStyle *style = QApplication::style();
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name();
}

} // namespace

class StyleFitTest : public QObject {
    Q_OBJECT

  private slots:
    // First, while the style and palette are still the ones the program
    // started with.
    void underThePlatformTheme();
    void textsFitAndBoxesShow_data();
    void textsFitAndBoxesShow();

  private:
    void CheckForms();
    void CheckTextsFit(const QWidget &form);
    void CheckTabCaptions(const QWidget &form);
    void CheckBoxEdges(QWidget &form);
};

void StyleFitTest::underThePlatformTheme() {
    // qt6ct applies its palette and font on the first turn of the event loop.
    QCoreApplication::processEvents();
    QVERIFY(gui::IsFormStyle(QApplication::style()));
    CheckForms();
    if (QTest::currentTestFailed())
        return;
    // The screen's scale the environment was set up to give, so that a
    // setting not in effect fails too.
    const QString scale = qEnvironmentVariable("THEME_SCALE");
    if (!scale.isEmpty())
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), scale.toDouble());
    const QString style = qEnvironmentVariable("THEME_STYLE");
    if (!style.isEmpty())
        QCOMPARE(PlainStyleName().toLower(), style.toLower());
    const QString palette = qEnvironmentVariable("THEME_PALETTE");
    if (!palette.isEmpty()) {
        const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
        QCOMPARE(dark ? "dark" : "light", palette);
    }
}

void StyleFitTest::textsFitAndBoxesShow_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("underThemeProxy");
    for (const QString &style : QStyleFactory::keys()) {
        // A platform theme's own proxy style (qt6ct's is installed as a
        // plugin) reads the user's settings; the proxy rows stand for it.
        const std::unique_ptr<QStyle> made(QStyleFactory::create(style));
        if (qobject_cast<QProxyStyle *>(made.get()))
            continue;
        for (const bool dark : {false, true})
            for (const bool underThemeProxy : {false, true})
                QTest::addRow("%s, %s%s", qPrintable(style), dark ? "dark" : "light",
                              underThemeProxy ? ", under a theme's proxy" : "")
                    << style << dark << underThemeProxy;
    }
}

void StyleFitTest::textsFitAndBoxesShow() {
    QFETCH(QString, style);
    QFETCH(bool, dark);
    QFETCH(bool, underThemeProxy);
    QStyle *chosen = QStyleFactory::create(style);
    QVERIFY(chosen);
    if (underThemeProxy)
        chosen = new QProxyStyle(chosen);
    QApplication::setStyle(gui::MakeFormStyle(chosen));
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    CheckForms();
}

void StyleFitTest::CheckForms() {
    TForm1 form1(kTable);
    auto *form2 = new TForm2(&form1);
    form1.show();
    form2->show(); // laid out, not modal
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    QVERIFY(QTest::qWaitForWindowExposed(form2));
    QVERIFY(gui::IsFormStyle(form1.style()));

    CheckTextsFit(form1);
    CheckTextsFit(*form2);
    CheckTabCaptions(form1);
    CheckBoxEdges(form1);
    auto *memo = NamedChild<QPlainTextEdit>(*form2, "Memo1");
    QCOMPARE(memo->document()->lineCount(), memo->document()->blockCount()); // nothing wrapped
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
}

void StyleFitTest::CheckTextsFit(const QWidget &form) {
    for (const QWidget *control : form.findChildren<QWidget *>()) {
        QSize needed, room = control->size();
        if (const auto *label = qobject_cast<const QLabel *>(control)) {
            needed = label->sizeHint();
        } else if (const auto *box = qobject_cast<const QCheckBox *>(control)) {
            // The text beside the tick mark.
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).size();
            needed = box->fontMetrics().size(Qt::TextSingleLine, box->text());
        } else if (qobject_cast<const QPushButton *>(control) ||
                   qobject_cast<const QComboBox *>(control)) {
            // A combo box's size hint takes its widest item.
            needed = QSize(control->sizeHint().width(), 0);
        } else {
            continue;
        }
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(control->objectName() + ": needs " + SizeText(needed) + ", has " +
                            SizeText(room)));
    }
}

// Each caption against the room the style leaves it inside its tab, which is
// what the tab is drawn with; and all tabs within the page control.
void StyleFitTest::CheckTabCaptions(const QWidget &form) {
    for (const QTabWidget *pages : form.findChildren<QTabWidget *>()) {
        const QTabBar *bar = pages->tabBar();
        QVERIFY2(bar->sizeHint().width() <= pages->width(), qPrintable(pages->objectName()));
        for (int index = 0; index < bar->count(); ++index) {
            QStyleOptionTab option;
            option.initFrom(bar);
            option.shape = bar->shape();
            option.rect = bar->tabRect(index);
            option.text = bar->tabText(index);
            if (index == bar->currentIndex())
                option.state |= QStyle::State_Selected;
            const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            const int needed = bar->fontMetrics().horizontalAdvance(option.text);
            QVERIFY2(needed <= text.width(),
                     qPrintable(option.text + ": needs " + QString::number(needed) + ", has " +
                                QString::number(text.width())));
        }
    }
}

// Every pixel of an unticked box's outermost ring against the window beside
// it, as drawn. Scaled for the screen (150 % on Windows at 144 dpi), the
// image has more pixels than the form's coordinates and an edge may fall a
// pixel either way of where the scale puts it: each side is then the
// strongest of the three lines around that place, corners aside.
void StyleFitTest::CheckBoxEdges(QWidget &form) {
    const QImage image = form.grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const int slack = qFuzzyCompare(scale, 1.0) ? 0 : 1;
    const QList<QCheckBox *> boxes = form.findChildren<QCheckBox *>();
    QVERIFY(!boxes.isEmpty());
    for (const QCheckBox *box : boxes) {
        QVERIFY(!box->isChecked());
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect logical = box->style()
                                  ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                  .translated(box->mapTo(&form, QPoint()));
        const int left = qRound(logical.left() * scale), top = qRound(logical.top() * scale);
        const int right = qRound((logical.right() + 1) * scale) - 1;
        const int bottom = qRound((logical.bottom() + 1) * scale) - 1;
        // In the gap between the box and its text.
        const QRgb window = image.pixel(right + qRound(2 * scale), (top + bottom) / 2);
        // The weakest pixel of a line from `from` to `to`, one coordinate fixed.
        const auto line = [&](bool vertical, int at, int from, int to) {
            double weakest = 100;
            for (int along = from; along <= to; ++along)
                weakest = std::min(
                    weakest,
                    Contrast(vertical ? image.pixel(at, along) : image.pixel(along, at), window));
            return weakest;
        };
        const auto side = [&](bool vertical, int at, int from, int to) {
            double strongest = 0;
            for (int shift = -slack; shift <= slack; ++shift)
                strongest =
                    std::max(strongest, line(vertical, at + shift, from + slack, to - slack));
            return strongest;
        };
        const double weakest =
            std::min({side(true, left, top, bottom), side(true, right, top, bottom),
                      side(false, top, left, right), side(false, bottom, left, right)});
        QVERIFY2(weakest >= 3.0,
                 qPrintable(box->objectName() + ": " + QString::number(weakest, 'f', 2) + ":1"));
    }
}

UI_TEST_MAIN(StyleFitTest)

#include "StyleFitTest.moc"
