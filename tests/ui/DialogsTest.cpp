// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs behind the seam, and the application object's safety net.
#include "Dialogs.h"
#include "Application.h"
#include "UiTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <stdexcept>

// Opens the program's message and error boxes for real and checks their wording, icon, buttons,
// place and accessible text, then checks that exceptions thrown while events are handled end in
// the same kind of error box. A real box blocks its caller, so those tests go through `Answer`,
// which looks at the box and closes it from a timer. Tests that need to know no more than which
// dialogs were asked for create a `Recorder` first and read its list afterwards.
class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void messageIsPlainCentredAndDismissed_data();
    void messageIsPlainCentredAndDismissed();
    void errorBoxAddsTheFullStop();
    void fullStopUnlessTheMessageEndsInOne_data();
    void fullStopUnlessTheMessageEndsInOne();
    void refusedTextShowsAsTyped_data();
    void refusedTextShowsAsTyped();
    void recorderTakesTheDialogsInstead();
    void exceptionInAReactionEndsInTheErrorBox();
    void qtsOwnTextsAreRussian();

  private:
    // Runs `show`, which must open a message box; `look` sees the box, then
    // `key` dismisses it. Fails when no box was open.
    void Answer(const std::function<void()> &show, const std::function<void(QMessageBox &)> &look,
                Qt::Key key);

    ModalWatchdog m_watchdog;
};

// The timer must be running before `show` is called, because a modal box keeps control in its own
// event loop until it is closed. A tick that finds no visible box does nothing, and the next one,
// 10 ms later, tries again.
void DialogsTest::Answer(const std::function<void()> &show,
                         const std::function<void(QMessageBox &)> &look, Qt::Key key) {
    bool seen = false;
    QTimer answerer;
    answerer.callOnTimeout(this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || seen)
            return;
        // Set before `look` runs, so a tick that fires meanwhile does not inspect the box twice. A
        // failed check inside `look` returns from `look` alone, so the key is still sent and the
        // box still closes.
        seen = true;
        look(*box);
        QTest::keyClick(box, key);
    });
    answerer.start(10);
    show();
    QVERIFY(seen);
}

void DialogsTest::messageIsPlainCentredAndDismissed_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int{Qt::Key_Return};
    QTest::newRow("Esc") << int{Qt::Key_Escape};
}

void DialogsTest::messageIsPlainCentredAndDismissed() {
    QFETCH(int, key);
    // A window in the corner: the message opens in the middle of the screen
    // all the same, not over it.
    QWidget corner;
    // The centre of this window is near (100, 50), so a box centred over its parent instead of the
    // screen would miss the check below by far more than two pixels.
    corner.setGeometry(QRect(0, 0, 200, 100));
    corner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&corner));
    Answer([&] { gui::dialogs::ShowMessage(&corner, "Введите пожалуйста число"); },
           [](QMessageBox &box) {
               QCOMPARE(box.windowTitle(), gui::dialogs::kApplicationTitle);
               QCOMPARE(box.text(), "Введите пожалуйста число");
               QCOMPARE(box.icon(), QMessageBox::NoIcon);
               QCOMPARE(box.buttons().size(), 1);
               QCOMPARE(box.standardButton(box.buttons().front()), QMessageBox::Ok);
               // Qt's Russian texts are loaded, but this button reads OK.
               QCOMPARE(box.buttons().front()->text().remove(u'&'), "OK");
               const QPoint offCentre =
                   box.frameGeometry().center() - box.screen()->availableGeometry().center();
               // `QRect::center()` gives whole pixels, so an axis can be off by one through
               // rounding alone. An offset of (1, 1) adds up to 2 and passes; (2, 1) adds up to 3
               // and fails.
               QVERIFY2(offCentre.manhattanLength() <= 2,
                        qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
           },
           Qt::Key(key));
}

void DialogsTest::errorBoxAddsTheFullStop() {
    Answer([] { gui::dialogs::ShowError(nullptr, "'abc' is not a valid floating point value"); },
           [](QMessageBox &box) {
               QCOMPARE(box.windowTitle(), gui::dialogs::kApplicationTitle);
               QCOMPARE(box.text(), "'abc' is not a valid floating point value.");
               QCOMPARE(box.icon(), QMessageBox::Critical);
               QCOMPARE(box.buttons().size(), 1);
           },
           Qt::Key_Return);
}

// The rows follow one rule: a full stop is added when the last character sorts after '.' (0x2E). A
// blank (0x20) and a quote (0x27) sort before it and stay bare. The last UTF-8 byte of the
// Cyrillic word is 0xBE, which is greater only when bytes are compared as unsigned.
void DialogsTest::fullStopUnlessTheMessageEndsInOne_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "'x' is not a valid integer value"
                            << "'x' is not a valid integer value.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("blank sorts before it") << "ends in a blank "
                                           << "ends in a blank ";
    QTest::newRow("quote sorts before it") << "quote'"
                                           << "quote'";
    QTest::newRow("Cyrillic letter") << "слово"
                                     << "слово.";
    QTest::newRow("empty") << ""
                           << "";
}

void DialogsTest::fullStopUnlessTheMessageEndsInOne() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(gui::dialogs::ErrorBoxText(message.toStdString())), shown);
}

// A text that looks like markup is shown, and read to a screen reader, as it
// stands: QMessageBox would otherwise take it for rich text.
void DialogsTest::refusedTextShowsAsTyped_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("bold tags in a refused decimal")
        << true << "'<b>x</b>' is not a valid floating point value"
        << "'<b>x</b>' is not a valid floating point value.";
    QTest::newRow("line break in a refused decimal")
        << true << "'1<br>2' is not a valid floating point value"
        << "'1<br>2' is not a valid floating point value.";
    QTest::newRow("italic tags in a refused integer")
        << true << "'<i>5</i>' is not a valid integer value"
        << "'<i>5</i>' is not a valid integer value.";
    // This text ends in '>', which sorts after '.', yet no full stop is expected: a message is
    // shown unchanged, unlike an error.
    QTest::newRow("heading and colour in a message")
        << false << "<h1>9</h1><font color=red>&amp;</font>"
        << "<h1>9</h1><font color=red>&amp;</font>";
}

void DialogsTest::refusedTextShowsAsTyped() {
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    Answer(
        [&] {
            if (error)
                gui::dialogs::ShowError(nullptr, text.toStdString());
            else
                gui::dialogs::ShowMessage(nullptr, text);
        },
        [&](QMessageBox &box) {
            // `box.text()` would give back the string whichever way it was drawn, so the check
            // goes to the label inside the box, found by the object name Qt gives it.
            auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            QCOMPARE(label->text(), shown);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(label);
            QVERIFY(read);
            QCOMPARE(read->text(QAccessible::Name), shown);
        },
        Qt::Key_Return);
}

void DialogsTest::recorderTakesTheDialogsInstead() {
    // While this object exists, the calls below are noted in its list and open nothing. No timer
    // is waiting to close a box here, so it has to be created before the first call.
    gui::dialogs::Recorder recorder;
    gui::dialogs::ShowMessage(nullptr, "Введите пожалуйста число");
    gui::dialogs::ShowError(nullptr, "Invalid floating point operation");
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(recorder.Shown().size(), size_t{2});
    QCOMPARE(recorder.Shown()[0].kind, gui::dialogs::ShownDialog::Kind::Message);
    QCOMPARE(recorder.Shown()[1].kind, gui::dialogs::ShownDialog::Kind::Error);
    QCOMPARE(recorder.Shown()[1].text, "Invalid floating point operation.");
}

namespace {

class Throwing : public QObject {
  public:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Floating point overflow");
        return QObject::event(event);
    }
};

} // namespace

void DialogsTest::exceptionInAReactionEndsInTheErrorBox() {
    QVERIFY(qobject_cast<gui::Application *>(QCoreApplication::instance()));
    gui::dialogs::Recorder recorder;
    Throwing receiver;
    QEvent event(QEvent::User);
    // Sent and posted events reach the receiver by different routes, and an exception must be
    // caught on both. `processEvents` delivers the posted one, which the queue owns and deletes,
    // hence `new`; the sent one can live on the stack.
    QCoreApplication::sendEvent(&receiver, &event);
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    QCOMPARE(recorder.Shown().size(), size_t{2});
    for (const gui::dialogs::ShownDialog &shown : recorder.Shown()) {
        QCOMPARE(shown.kind, gui::dialogs::ShownDialog::Kind::Error);
        QCOMPARE(shown.caption, gui::dialogs::kApplicationTitle);
        QCOMPARE(shown.text, "Floating point overflow.");
        QCOMPARE(shown.icon, QMessageBox::Critical);
    }
}

// Whatever the system's language (the tests run in C.UTF-8): the menu of a
// field and the tab bar's scroll buttons speak Russian, like the program.
void DialogsTest::qtsOwnTextsAreRussian() {
    QStringList texts;
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    // Separators have no text and would fail the check for empty strings. A shortcut after the
    // tab, such as Ctrl+Z, would fail the one for Latin letters.
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0); // without the shortcut
    // The bar makes its two scroll buttons when it is built, so they can be found without showing
    // it.
    QTabBar bar;
    for (const QToolButton *scroll : bar.findChildren<QToolButton *>())
        texts << scroll->accessibleName();
    // Seven menu items (undo, redo, cut, copy, paste, delete, select all) and two scroll buttons
    // make nine. Without this floor the loop below would pass on an empty list.
    QVERIFY(texts.size() >= 9);
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const QString &text : texts)
        QVERIFY2(!text.isEmpty() && !text.contains(latin), qPrintable(text));
}

UI_TEST_MAIN(DialogsTest)

#include "DialogsTest.moc"
