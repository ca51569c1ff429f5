// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessible.h"

#include "SpinEdit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace gui::accessible {
namespace {

// What Qt 6.8 adds for screen readers, used where the Qt built against has
// it: an announcement event, which Orca 48 speaks as it comes, and object
// attributes, of which Orca 48 reads "valuetext" as the value of a spin
// button or a combo box before its number or its list's selected item. Qt
// 6.4 has neither; there the notification widget speaks announcements, and
// no field has attributes. Revisit once Qt 6.4 is no longer built against.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr bool kHasAnnouncements = true;

void AnnounceFrom(QObject &source, const QString &text) {
    QAccessibleAnnouncementEvent event(&source, text);
    QAccessible::updateAccessibility(&event);
}

// The value a screen reader says for a field, as the attribute "valuetext".
class ValueTextAttribute : public QAccessibleAttributesInterface {
  public:
    QList<QAccessible::Attribute> attributeKeys() const override {
        return {QAccessible::Attribute::Custom};
    }
    QVariant attributeValue(QAccessible::Attribute key) const override {
        if (key != QAccessible::Attribute::Custom)
            return {};
        return QVariant::fromValue(
            QHash<QString, QString>{{QStringLiteral("valuetext"), ValueText()}});
    }

  protected:
    virtual QString ValueText() const = 0;
    void *CastAttributes(QAccessible::InterfaceType type) {
        return type == QAccessible::AttributesInterface
                   ? static_cast<QAccessibleAttributesInterface *>(this)
                   : nullptr;
    }
};
#else
constexpr bool kHasAnnouncements = false;

void AnnounceFrom(QObject &, const QString &) {}

class ValueTextAttribute {
  protected:
    virtual ~ValueTextAttribute() = default;
    virtual QString ValueText() const = 0;
    void *CastAttributes(QAccessible::InterfaceType) { return nullptr; }
};
#endif

// What an emptied level field says for its value ("empty").
constexpr char kEmptyValueText[] = "пусто";

// The text of a one-line editor, for a plain field and for a spin field's
// editor alike, read through QLineEdit's public interface.
//
// This replaces Qt 6.4's own line edit interface for one reason: that one
// reports each character as a run of text attributes that ends where it
// starts (offset..offset). Orca splits a line into runs to pick a voice per
// language, joins those empty runs into one that stops before the last
// character, and so reads a field holding "1640" as "164". The text here is
// one run from its first character to its end.
class LineText : public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
  public:
    explicit LineText(QLineEdit *edit) : m_edit(edit) {}

    void selection(int index, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
        if (index == 0 && m_edit->hasSelectedText()) {
            *startOffset = m_edit->selectionStart();
            *endOffset = m_edit->selectionEnd();
        }
    }
    int selectionCount() const override { return m_edit->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int index) override {
        if (index == 0)
            m_edit->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        if (index == 0)
            m_edit->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return m_edit->cursorPosition(); }
    void setCursorPosition(int position) override { m_edit->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        return m_edit->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(m_edit->text().size()); }
    QRect characterRect(int offset) const override {
        const QString text = m_edit->text();
        if (offset < 0 || offset >= text.size())
            return {};
        // Measured from the cursor, whose rectangle already allows for the
        // frame, the margins and the scrolled part of the text.
        const QRect cursor = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics = m_edit->fontMetrics();
        const int x = cursor.x() + metrics.horizontalAdvance(text.left(offset)) -
                      metrics.horizontalAdvance(text.left(m_edit->cursorPosition()));
        return {m_edit->mapToGlobal(QPoint(x, cursor.y())),
                QSize(metrics.horizontalAdvance(text.at(offset)), cursor.height())};
    }
    int offsetAtPoint(const QPoint &point) const override {
        return m_edit->cursorPositionAt(m_edit->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int endIndex) override { m_edit->setCursorPosition(endIndex); }
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = count;
        return {};
    }

    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override {
        if (m_edit->isReadOnly())
            return;
        m_edit->setText(m_edit->text().replace(startOffset, endOffset - startOffset, text));
    }

  protected:
    void *CastText(QAccessible::InterfaceType type) {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return nullptr;
    }

    QLineEdit *m_edit;
};

// A widget whose text is that of a one-line editor: the editor itself, or
// the spin field around it.
class LineField : public QAccessibleWidget, public LineText {
  public:
    LineField(QWidget *widget, QAccessible::Role role, QLineEdit *edit)
        : QAccessibleWidget(widget, role), LineText(edit) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (void *text = CastText(type))
            return text;
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value)
            return m_edit->text();
        return QAccessibleWidget::text(type);
    }
    // A spin field's editor is read-only exactly when the field is.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = m_edit->isReadOnly();
        state.editable = !m_edit->isReadOnly();
        state.selectableText = true;
        return state;
    }
};

class TextField : public LineField {
  public:
    explicit TextField(QLineEdit *edit) : LineField(edit, QAccessible::EditableText, edit) {}
};

// A level field: its editor's text, and as its value the integer that text
// holds. An emptied field has no value; Qt's AT-SPI bridge can only send a
// number and turns "no value" into 0, so a screen reader that reads a spin
// button's text first and its value only when the text is empty says 0
// there. Where Qt has attributes, the field's value text is what it holds,
// and a word for nothing when it is empty, which Orca 48 says instead.
//
// It is editable, as a text field (LineField): Orca 48 keeps what it first
// read of the text of an object that is not, and read back 20 typed into it
// as "2".
class SpinField : public LineField, public QAccessibleValueInterface, public ValueTextAttribute {
  public:
    explicit SpinField(SpinEdit *spin) : LineField(spin, QAccessible::SpinBox, spin->Edit()) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        if (void *attributes = CastAttributes(type))
            return attributes;
        return LineField::interface_cast(type);
    }

    QVariant currentValue() const override {
        const auto number = Spin()->Number();
        return number ? QVariant(*number) : QVariant();
    }
    void setCurrentValue(const QVariant &value) override { Spin()->setValue(value.toLongLong()); }
    QVariant maximumValue() const override { return Spin()->maxValue(); }
    QVariant minimumValue() const override { return Spin()->minValue(); }
    QVariant minimumStepSize() const override { return Spin()->SingleStep(); }

  protected:
    QString ValueText() const override {
        const QString text = m_edit->text();
        return text.isEmpty() ? QString::fromUtf8(kEmptyValueText) : text;
    }

  private:
    SpinEdit *Spin() const { return static_cast<SpinEdit *>(object()); }
};

// Qt names a combo box on Linux by its selected item and leaves its purpose
// to the label relation; a screen reader that reads the name hears "0 (+0%)".
// This one is named like any other field; the selected item is its text,
// where Orca 43 looks for a combo box's shown item, and its value text,
// which Orca 48 reads before the open list's selected row (a walk through
// the list cancelled with Escape leaves that row elsewhere). Its name no
// longer changes with the item, so a change of item is told by
// ComboBoxTeller.
class NamedComboBox : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public ValueTextAttribute {
  public:
    explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (void *attributes = CastAttributes(type))
            return attributes;
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value)
            return ComboBox()->currentText();
        return QAccessibleWidget::text(type);
    }

    // The drop-down list, as Qt's own combo box interface has it.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(ComboBox()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && child->object() == ComboBox()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = ComboBox()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action == showMenuAction() || action == pressAction())
            ComboBox()->showPopup();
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
        return ComboBox()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(ComboBox()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run over the whole item, as in LineText.
    QString attributes(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

  protected:
    QString ValueText() const override { return ComboBox()->currentText(); }

  private:
    QComboBox *ComboBox() const { return static_cast<QComboBox *>(object()); }
};

// What a combo box tells beyond Qt: each new item as inserted text, and the
// current item of its open list.
class ComboBoxTeller : public QObject {
  public:
    explicit ComboBoxTeller(QComboBox *box)
        : QObject(box), m_box(box), m_list(box->view()), m_popup(box->view()->parentWidget()) {
        connect(box, &QComboBox::currentTextChanged, this, &ComboBoxTeller::TellItem);
        m_list->installEventFilter(this);
        m_popup->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_list && event->type() == QEvent::FocusIn) {
            // Qt 6.4 tells the open list's current item first and then, as
            // the focus move ends, the list itself, which is what Orca then
            // speaks ("list of 11 items", no item). The item is told again
            // once the move is over. Look again with a later Qt.
            QTimer::singleShot(0, this, &ComboBoxTeller::TellCurrentItem);
        } else if (watched == m_popup && event->type() == QEvent::Hide) {
            // An item chosen in the open list becomes current just after the
            // list closes; the focus returning to the box speaks it already.
            m_listClosing = true;
            QTimer::singleShot(0, this, [this] { m_listClosing = false; });
        }
        return false;
    }

  private:
    // As inserted text, wholly selected as in an editable combo box, which
    // Orca 43 speaks; not as an update: Orca would first say "selection
    // deleted" for the old item. Orca 48 speaks no text change of an object
    // that cannot be edited, so where Qt has announcements the item is
    // announced too.
    void TellItem(const QString &text) {
        if (m_listClosing)
            return;
        QAccessibleTextInsertEvent event(m_box, 0, text);
        QAccessible::updateAccessibility(&event);
        if (kHasAnnouncements && m_box->hasFocus())
            AnnounceFrom(*m_box, text);
    }

    void TellCurrentItem() {
        const QModelIndex current = m_list->currentIndex();
        if (!m_list->hasFocus() || !current.isValid())
            return;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_list);
        QAccessibleTableInterface *table = list ? list->tableInterface() : nullptr;
        QAccessibleInterface *item =
            table ? table->cellAt(current.row(), current.column()) : nullptr;
        if (!item)
            return;
        QAccessibleEvent event(m_list, QAccessible::Focus);
        event.setChild(list->indexOfChild(item));
        QAccessible::updateAccessibility(&event);
    }

    QComboBox *m_box;
    QAbstractItemView *m_list;
    QWidget *m_popup;
    bool m_listClosing = false;
};

// Qt tells a spin box's text changes and caret moves as the spin box's own,
// but the selection changes of the editor inside it as the editor's, which
// never has the focus, so a screen reader ignores them and Ctrl+A in a level
// field went unheard. This tells them as the level field's. Look again when
// Qt's spin box speaks for its editor's selection too.
//
// A selection that goes away with the text it held (Delete, typing over it)
// is not told: the text change tells it, and Orca said "Текст не выделен"
// ("text unselected") after Delete.
class SelectionTeller : public QObject {
  public:
    SelectionTeller(QWidget *field, QLineEdit *edit)
        : QObject(field), m_field(field), m_edit(edit) {
        connect(edit, &QLineEdit::textChanged, this, [this] { m_textChanged = true; });
        connect(edit, &QLineEdit::selectionChanged, this, &SelectionTeller::Tell);
        field->installEventFilter(this);
    }

    // A line edit tells Ctrl+A even over a text already wholly selected (as
    // Tab leaves it), and Orca answers "entire document selected"; a spin
    // box changes nothing then and so tells nothing.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll) &&
            m_edit->hasSelectedText() && m_edit->selectedText() == m_edit->text())
            Tell();
        return false;
    }

  private:
    void Tell() {
        const bool selected = m_edit->hasSelectedText();
        // The editor signals a selection change after the text change it
        // came with.
        const bool withText = m_textChanged;
        m_textChanged = false;
        if (!selected && withText)
            return;
        const int caret = m_edit->cursorPosition();
        QAccessibleTextSelectionEvent event(m_field, selected ? m_edit->selectionStart() : caret,
                                            selected ? m_edit->selectionEnd() : caret);
        event.setCursorPosition(caret);
        QAccessible::updateAccessibility(&event);
    }

    QWidget *m_field;
    QLineEdit *m_edit;
    // The text changed since the last selection change.
    bool m_textChanged = false;
};

class FocusSelectionQuieter : public QObject {
  public:
    FocusSelectionQuieter(QWidget &focusTarget, QLineEdit &edit)
        : QObject(&focusTarget), m_edit(&edit) {
        focusTarget.installEventFilter(this);
    }

    // Runs before the editor's own focus handling, which then finds the
    // selection as it would have made it and changes nothing.
    bool eventFilter(QObject *, QEvent *event) override {
        const bool in = event->type() == QEvent::FocusIn;
        if (!in && event->type() != QEvent::FocusOut)
            return false;
        // A widget being destroyed gives up the focus after its editor part is
        // gone; it is then a QLineEdit no more.
        auto *edit = qobject_cast<QLineEdit *>(m_edit.data());
        if (!edit)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool tab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (in && (tab || reason == Qt::ShortcutFocusReason) && !edit->hasSelectedText()) {
            // A spin field selects its text from the end back, the caret at
            // the start; the editor alone, forward.
            auto *spin = qobject_cast<QAbstractSpinBox *>(parent());
            Silently(*edit, [edit, spin, tab] {
                if (spin && tab)
                    spin->selectAll();
                else
                    edit->selectAll();
            });
        } else if (!in && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                   edit->hasSelectedText()) {
            Silently(*edit, [edit] { edit->deselect(); });
        }
        return false;
    }

  private:
    // QLineEdit tells a screen reader of a selection change when the text
    // control it keeps inside (a Qt-internal QObject child) signals one; with
    // that control's signals held, the change is made quietly, and the
    // repaint it would have asked for is asked for here. Should a later Qt
    // keep no such child, the changes are simply told as before.
    template <class Change> static void Silently(QLineEdit &edit, Change change) {
        QObject *control = nullptr;
        for (QObject *child : edit.children())
            if (child->inherits("QWidgetLineControl"))
                control = child;
        const QSignalBlocker hold(control);
        change();
        edit.update();
    }

    QPointer<QWidget> m_edit;
};

// Marks the widget that Announcer shows.
constexpr char kNotification[] = "petcalcNotification";

QAccessibleInterface *Factory(const QString &className, QObject *object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Qt asks by the meta-object's class name, which holds the namespace.
    if (className == QLatin1String(SpinEdit::staticMetaObject.className())) {
        auto *spin = static_cast<SpinEdit *>(widget);
        new SelectionTeller(spin, spin->Edit());
        return new SpinField(spin);
    }
    // A spin field's own editor keeps Qt's plain interface: the spin field
    // reads its text and speaks for it.
    if (className == QLatin1String("QLineEdit") &&
        !qobject_cast<QAbstractSpinBox *>(widget->parentWidget()))
        return new TextField(static_cast<QLineEdit *>(widget));
    if (className == QLatin1String("QComboBox")) {
        // Only once a screen reader or a test asks for the box.
        auto *box = static_cast<QComboBox *>(widget);
        new ComboBoxTeller(box);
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
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void QuietFocusSelection(QWidget &focusTarget, QLineEdit &edit) {
    new FocusSelectionQuieter(focusTarget, edit);
}

Announcer::Announcer(QWidget &parent) : m_parent(&parent) {
    if (kHasAnnouncements)
        return;
    m_notification = new QWidget(&parent);
    m_notification->setProperty(kNotification, true);
    m_notification->setObjectName(QStringLiteral("announcement"));
    m_notification->setGeometry(0, 0, 0, 0);
    m_notification->hide();
}

void Announcer::Announce(const QString &text) {
    if (kHasAnnouncements) {
        // From the control with the focus, which a screen reader follows.
        QWidget *focus = QApplication::focusWidget();
        QWidget *source =
            focus && m_parent && focus->window() == m_parent->window() ? focus : m_parent.data();
        if (source)
            AnnounceFrom(*source, text);
        return;
    }
    if (!m_notification)
        return;
    m_notification->hide();
    m_notification->setAccessibleName(text);
    m_notification->show();
}

} // namespace gui::accessible
