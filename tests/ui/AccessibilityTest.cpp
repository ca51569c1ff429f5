// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns from the main window through Qt's
// accessibility interfaces: each field's name, role and labelling label, the
// level fields' range, the skill list's item as its text, and which
// containers are passed over. Qt sends accessibility events only through a
// platform's screen-reader bridge, which the offscreen platform lacks: the
// events are checked on the real program through AT-SPI (tests/app).
#include "MainWindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

class AccessibilityTest : public MainWindowFixture {
    Q_OBJECT

  public:
    // Only the main window's own controls are read here.
    AccessibilityTest() : MainWindowFixture(Description::None) {}

  private slots:
    void everyInputAndOutputIsNamed_data();
    void everyInputAndOutputIsNamed();
    void levelFieldsTellTheirRange_data();
    void levelFieldsTellTheirRange();
    void levelFieldValueIsTheNumberInIt_data();
    void levelFieldValueIsTheNumberInIt();
    void skillListReadsItsItem();
    void containersAreNotReadAsControls();

  private:
    QAccessibleInterface *Accessible(const char *name) const {
        return QAccessible::queryAccessibleInterface(Child<QWidget>(name));
    }
};

void AccessibilityTest::everyInputAndOutputIsNamed_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label"); // the label that names it on screen, if any
    const int spin = QAccessible::SpinBox, text = QAccessible::EditableText;
    QTest::newRow("pet level") << "pet_level" << spin << "Уровень пета"
                               << "Label4";
    QTest::newRow("pet experience") << "pet_exp" << text << "Опыт пета"
                                    << "";
    QTest::newRow("character level") << "char_level" << spin << "Уровень перса"
                                     << "Label6";
    QTest::newRow("character experience") << "char_level_exp" << text << "Опыт перса"
                                          << "";
    QTest::newRow("desired pet level") << "pet_level_future" << spin << "Желаемый уровень пета"
                                       << "Label5";
    QTest::newRow("desired level's experience")
        << "pet_exp_future" << text << "Опыт желаемого уровня"
        << "";
    QTest::newRow("hours") << "hours_of_farm" << text << "Время кача в часах"
                           << "Label9";
    QTest::newRow("experience per hour") << "exp_per_hour" << text << "Опыт в час"
                                         << "Label8";
    QTest::newRow("experience per mob") << "exp_per_mob" << text << "Опыт за убийство 1 моба"
                                        << "Label2";
    QTest::newRow("seconds per mob")
        << "seconds_per_mob" << text << "Время убийства 1 моба в секундах"
        << "Label7";
    QTest::newRow("skill") << "skill" << int(QAccessible::ComboBox) << "Разведение Существ"
                           << "Label3";
    QTest::newRow("cookie") << "cook" << int(QAccessible::CheckBox) << "Печенье"
                            << "";
    QTest::newRow("stabiliser") << "stab" << int(QAccessible::CheckBox) << "Стабилизатор"
                                << "";
    QTest::newRow("report") << "result" << text << "Результат"
                            << "";
    QTest::newRow("button") << "Button1" << int(QAccessible::Button) << "Рассчитать"
                            << "";
}

void AccessibilityTest::everyInputAndOutputIsNamed() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QAccessibleInterface *field = Accessible(qPrintable(control));
    QVERIFY(field);
    QCOMPARE(int(field->role()), role);
    QCOMPARE(field->text(QAccessible::Name), name);
    // Not named by what it holds.
    QVERIFY(field->text(QAccessible::Value) != name);

    const auto labels = field->relations(QAccessible::Label);
    if (label.isEmpty()) {
        for (const auto &[by, relation] : labels)
            QCOMPARE(by->role(), QAccessible::Grouping); // at most its group box
        return;
    }
    // Its own label comes first, before the group box around it; a screen
    // reader takes the first.
    QVERIFY(!labels.isEmpty());
    QCOMPARE(labels.front().first->object(), Child<QLabel>(qPrintable(label)));
    QCOMPARE(Child<QLabel>(qPrintable(label))->buddy(), Child<QWidget>(qPrintable(control)));
}

void AccessibilityTest::levelFieldsTellTheirRange_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("value");
    QTest::newRow("pet level") << "pet_level" << 1 << 1;
    QTest::newRow("desired pet level") << "pet_level_future" << 2 << 2;
    QTest::newRow("character level") << "char_level" << 1 << 1;
}

void AccessibilityTest::levelFieldsTellTheirRange() {
    QFETCH(QString, field);
    QFETCH(int, minimum);
    QFETCH(int, value);
    QAccessibleValueInterface *range = Accessible(qPrintable(field))->valueInterface();
    QVERIFY(range);
    QCOMPARE(range->minimumValue().toInt(), minimum);
    QCOMPARE(range->maximumValue().toInt(), 150);
    QCOMPARE(range->minimumStepSize().toInt(), 1);
    QCOMPARE(range->currentValue().toInt(), value);
}

void AccessibilityTest::levelFieldValueIsTheNumberInIt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("value"); // none when the text holds no integer
    QTest::newRow("a level") << "12" << QVariant(12);
    QTest::newRow("above the range, not yet clamped") << "200" << QVariant(200);
    QTest::newRow("emptied") << "" << QVariant();
    QTest::newRow("not a number") << "1.5" << QVariant();
}

void AccessibilityTest::levelFieldValueIsTheNumberInIt() {
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    TypeOver(typed);
    QAccessibleInterface *field = Accessible("pet_level");
    QCOMPARE(field->valueInterface()->currentValue(), value);
    QCOMPARE(field->text(QAccessible::Value), typed);
}

void AccessibilityTest::skillListReadsItsItem() {
    auto *skill = Child<QComboBox>("skill");
    skill->setCurrentIndex(3);
    QAccessibleTextInterface *text = Accessible("skill")->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), "3 (+15%)");
    QCOMPARE(Accessible("skill")->text(QAccessible::Value), "3 (+15%)");
    // Its open list is named after it.
    QAccessibleInterface *list = Accessible("skill")->child(0);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), "Разведение Существ");
}

void AccessibilityTest::containersAreNotReadAsControls() {
    // The panel under the menu and the tab controls' page stacks only hold
    // controls; the group boxes keep their titles.
    QCOMPARE(Accessible("Panel1")->role(), QAccessible::Client);
    for (const char *tabs : {"PageControl1", "PageControl2"}) {
        auto *stack = Child<QTabWidget>(tabs)->findChild<QStackedWidget *>();
        QVERIFY(stack);
        QCOMPARE(QAccessible::queryAccessibleInterface(stack)->role(), QAccessible::Client);
    }
    QCOMPARE(Accessible("GroupBox2")->role(), QAccessible::Grouping);
    QCOMPARE(Accessible("GroupBox2")->text(QAccessible::Name), "Уровни");
}

UI_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
