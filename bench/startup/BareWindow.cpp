// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the program's start-up: the same controls at the same
// places, built the plain way a Qt program usually is (default style, default
// font, stock widgets, everything created before the window is shown).
#include "FirstFrameProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Creates a widget at a fixed place in its parent's coordinates, with no layout involved. The
// parent owns it and deletes it, so callers may ignore the returned pointer.
template <class W> W *Place(QWidget *parent, int x, int y, int w, int h) {
    auto *widget = new W(parent);
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel *Label(QWidget *parent, const char *text, int x, int y, int w, int h) {
    auto *l = Place<QLabel>(parent, x, y, w, h);
    l->setText(QString::fromUtf8(text));
    return l;
}

// The range is set before the value because a spin box clamps its value to the current range. The
// smallest allowed value is also the starting one: 1 for a current level, 2 for the desired one.
QSpinBox *Spin(QWidget *parent, int x, int y, int min) {
    auto *s = Place<QSpinBox>(parent, x, y, 49, 22);
    s->setRange(min, 150);
    s->setValue(min);
    return s;
}

} // namespace

int main(int argc, char *argv[]) {
    startup_probe::Mark("main");
    QApplication app(argc, argv);
    startup_probe::Mark("application");

    // Lives on the stack after app, so the window and all its children are gone before the
    // application object is.
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("Калькулятор прокачки пета"));
    auto *menu = window.menuBar()->addMenu(QString::fromUtf8("Меню"));
    menu->addAction(QString::fromUtf8("Выйти"));
    window.menuBar()->addAction(QString::fromUtf8("Описание"));

    // Created without a parent; setCentralWidget hands it to the window. Its fixed size, together
    // with the menu bar, settles how large the window is.
    auto *panel = new QFrame;
    panel->setFixedSize(417, 289);
    window.setCentralWidget(panel);

    auto *levels = Place<QGroupBox>(panel, 240, 8, 169, 201);
    levels->setTitle(QString::fromUtf8("Уровни"));
    Label(levels, "Уровень пета:", 8, 16, 73, 13);
    Spin(levels, 8, 32, 1);
    Place<QLineEdit>(levels, 64, 32, 89, 21);
    Label(levels, "Уровень перса:", 8, 152, 80, 13);
    Spin(levels, 8, 168, 1);
    Place<QLineEdit>(levels, 64, 168, 89, 21)->setText("0");
    auto *question = Place<QTabWidget>(levels, 8, 64, 149, 81);
    // A page starts without a parent and is owned by the tab widget once addTab takes it. Its
    // children can be placed before that, since their coordinates are relative to the page.
    auto *byLevels = new QWidget;
    Label(byLevels, "Желаемый уровень пета:", 8, 8, 130, 13);
    Spin(byLevels, 8, 23, 2);
    Place<QLineEdit>(byLevels, 64, 24, 73, 21)->setReadOnly(true);
    question->addTab(byLevels, QString::fromUtf8("По уровням"));
    auto *byTime = new QWidget;
    Label(byTime, "Время кача (в часах):", 8, 8, 108, 13);
    Place<QLineEdit>(byTime, 8, 24, 129, 21)->setText("0");
    question->addTab(byTime, QString::fromUtf8("По времяни"));

    auto *income = Place<QGroupBox>(panel, 8, 8, 225, 161);
    income->setTitle(QString::fromUtf8("Расчет опыта"));
    auto *pages = Place<QTabWidget>(income, 8, 16, 207, 73);
    auto *perHour = new QWidget;
    Label(perHour, "Кол-во опыта в час", 8, 12, 97, 13);
    Place<QLineEdit>(perHour, 112, 8, 81, 21)->setText("0");
    pages->addTab(perHour, QString::fromUtf8("Опыт в час"));
    auto *perMob = new QWidget;
    Label(perMob, "Опыт за убийство 1 моба", 1, 5, 129, 13);
    Place<QLineEdit>(perMob, 136, 0, 57, 21)->setText("0");
    Label(perMob, "Время убийства 1 моба ", 10, 29, 123, 13);
    Place<QLineEdit>(perMob, 136, 24, 41, 21)->setText("10");
    Label(perMob, "сек", 181, 29, 18, 13);
    pages->addTab(perMob, QString::fromUtf8("Опыт за моба в секунду"));
    // Shows the second page at the start, so the first frame paints that page's three labels and
    // two fields and not the first page's.
    pages->setCurrentIndex(1);
    Label(income, "Разведение Существ", 7, 100, 108, 13);
    auto *skill = Place<QComboBox>(income, 120, 96, 97, 21);
    for (int level = 0; level <= 10; ++level)
        skill->addItem(QStringLiteral("%1 (+%2%)").arg(level).arg(level * 5));
    Place<QCheckBox>(income, 8, 120, 65, 17)->setText(QString::fromUtf8("Печенье"));
    Place<QCheckBox>(income, 8, 136, 89, 17)->setText(QString::fromUtf8("Стабилизатор"));

    Place<QPlainTextEdit>(panel, 8, 216, 401, 65)->setReadOnly(true);
    Place<QPushButton>(panel, 8, 176, 225, 33)->setText(QString::fromUtf8("Рассчитать"));
    // Closes the stage in which the widgets are built; nothing has been shown yet.
    startup_probe::Mark("form");

    // Must precede show(), so that the first frame cannot be missed. Watch also marks "shown" at
    // once, so the time spent in show() counts towards the first frame.
    startup_probe::Watch(window);
    window.show();
    // The loop is there to deliver the first paint; the report after it ends the process, so this
    // normally does not return.
    return QApplication::exec();
}
