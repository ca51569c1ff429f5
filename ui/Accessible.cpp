// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFrame>

namespace accessible {
namespace {

// Qt names a combo box on Linux by its selected item and leaves its purpose
// to the label relation; a screen reader that reads the name hears "0 (+0%)".
// This one is named like any other field; the selected item is its text,
// where Orca looks for a combo box's shown item. Its name no longer changes
// with the item, so a change of item is told as new text, which is wholly
// selected as in an editable combo box: Orca speaks a selected text that is
// inserted.
class NamedComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value)
            return comboBox()->currentText();
        return QAccessibleWidget::text(type);
    }

    // The drop-down list, as Qt's own combo box interface has it.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(comboBox()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && child->object() == comboBox()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = comboBox()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action == showMenuAction() || action == pressAction())
            comboBox()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

    // The text interface over the selected item, all of it selected.
    void selection(int index, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = index == 0 ? characterCount() : 0;
    }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return comboBox()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(comboBox()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
        return {};
    }

  private:
    QComboBox *comboBox() const { return static_cast<QComboBox *>(object()); }
};

// Tells the screen reader each new item of a combo box as inserted text. Not
// as an update: Orca would first say "selection deleted" for the old item.
class ItemTextWatcher : public QObject {
  public:
    explicit ItemTextWatcher(QComboBox *box) : QObject(box) {
        connect(box, &QComboBox::currentTextChanged, this, [box](const QString &text) {
            QAccessibleTextInsertEvent event(box, 0, text);
            QAccessible::updateAccessibility(&event);
        });
    }
};

// Marks the widget that Announcer shows.
constexpr char kNotification[] = "petcalcNotification";

QAccessibleInterface *factory(const QString &className, QObject *object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("QComboBox")) {
        // Only once a screen reader or a test asks for the box.
        auto *box = static_cast<QComboBox *>(widget);
        new ItemTextWatcher(box);
        return new NamedComboBox(box);
    }
    // A tab control's page stack and a bare panel (a plain QFrame, not one of
    // its many subclasses) only hold other controls: a neutral container that
    // a screen reader passes over.
    const bool pageStack = className == QLatin1String("QStackedWidget") &&
                           widget->objectName() == QLatin1String("qt_tabwidget_stackedwidget");
    const bool panel = widget->metaObject() == &QFrame::staticMetaObject;
    if (pageStack || panel)
        return new QAccessibleWidget(widget, QAccessible::Client);
    if (widget->property(kNotification).toBool())
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void Install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

Announcer::Announcer(QWidget &parent) : m_notification(new QWidget(&parent)) {
    m_notification->setProperty(kNotification, true);
    m_notification->setObjectName(QStringLiteral("announcement"));
    m_notification->setGeometry(0, 0, 0, 0);
    m_notification->hide();
}

void Announcer::Announce(const QString &text) {
    if (!m_notification)
        return;
    m_notification->hide();
    m_notification->setAccessibleName(text);
    m_notification->show();
}

} // namespace accessible
