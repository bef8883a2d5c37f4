/*
 * Supplies Qt's accessibility layer with interfaces for the main form, its edits and the
 * announcer. Qt calls Factory() with an object, and it either builds one of the three interfaces
 * or leaves the object to Qt. Announce() stores a text and raises events; before Qt 6.8 a client
 * reads that text back through the announcer's own interface, which the form lists after its
 * widget children. From 6.8 on the event carries the text itself and the announcer stays out of
 * the tree.
 */
#include "accessible.h"

#include "controls.h"
#include "mainform.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QValidator>

namespace tuvo {

namespace {

// Announce() makes the same choice with its own #if. The two have to change together, or events
// could name an announcer that the form does not list.
constexpr bool kQtAnnounces = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

// Qt reports a plain top-level widget as a filler; a screen reader expects the main window to be
// a frame named by its caption, as QMainWindow's is. Where Qt cannot announce, the announcer is
// its last child.
class TFormAccessible final : public QAccessibleWidget
{
public:
    explicit TFormAccessible(TMainForm *form)
        : QAccessibleWidget(form, QAccessible::Window)
    { }

    int childCount() const override
    {
        // The announcer is no widget, so Qt's count leaves it out. Where Qt counts 5 children this
        // gives 6, and the announcer sits at index 5.
        return QAccessibleWidget::childCount() + (Announcer() != nullptr ? 1 : 0);
    }

    QAccessibleInterface *child(int index) const override
    {
        if (TAnnouncer *announcer = Announcer();
            announcer != nullptr && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(announcer);
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The inverse of child(): both must give the announcer the same index, or a client
        // stepping from it to a neighbour would go astray. The null check on object() keeps a
        // missing announcer from matching.
        if (child != nullptr && child->object() != nullptr && child->object() == Announcer())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    TAnnouncer *Announcer() const
    {
        if constexpr (kQtAnnounces)
            return nullptr;
        // Found as a direct child because TAnnouncer's constructor makes the form its parent;
        // nullptr as long as none exists.
        return object()->findChild<TAnnouncer *>(QString(), Qt::FindDirectChildrenOnly);
    }
};

// A notification without a place on the screen, named by what it tells.
class TAnnouncerAccessible final : public QAccessibleObject
{
public:
    explicit TAnnouncerAccessible(TAnnouncer *announcer)
        : QAccessibleObject(announcer)
    { }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface * /*child*/) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // A client asks for this after the events of Announce(), so it gets the text stored last,
        // not one tied to a particular event.
        return t == QAccessible::Name ? static_cast<const TAnnouncer *>(object())->Text()
                                      : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        // Disabled with its form, as while an error box is open.
        QAccessible::State state;
        state.disabled = !static_cast<const QWidget *>(object()->parent())->isEnabled();
        return state;
    }
};

// Qt 6.4's line edit reports an empty attribute run at every offset, and Orca 43 joins those
// runs into one that ends a character short: it speaks "24" for "248". This interface reports
// the one run a line edit has, its whole text, and does everything else as Qt's does.
class TEditAccessible final : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface
{
public:
    explicit TEditAccessible(TQtEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    { }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // QAccessibleWidget does not know the two interfaces added here. The cast to the exact
        // base matters: each base has its own address within the object, and the caller turns the
        // void pointer straight back into that type.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        const QString value = t == QAccessible::Value ? Edit().text() : QString();
        return value.isEmpty() ? QAccessibleWidget::text(t) : value;
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        // A validator may rewrite the text it is given, so it works on a copy, and that copy goes
        // into the edit. Intermediate is refused just as Invalid is, and the edit then keeps its
        // old text.
        QString checked = text;
        int position = 0;
        if (const QValidator *validator = Edit().validator(); validator != nullptr
            && validator->validate(checked, position) != QValidator::Acceptable)
            return;
        Edit().setText(checked);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = Edit().isReadOnly();
        state.editable = !Edit().isReadOnly();
        state.selectableText = true;
        return state;
    }

    // QAccessibleTextInterface
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int length = characterCount();
        // The offset just past the last character is valid, as a cursor can stand there. With
        // "248", offsets 0 to 3 report the run 0 to 3, while -1 and 4 report -1 for both ends.
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = length;
        return {};
    }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit().hasSelectedText())
            return;
        *startOffset = Edit().selectionStart();
        *endOffset = *startOffset + Edit().selectionLength();
    }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        // Replaces the current selection, since a line edit holds only one.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit().deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit takes a start and a length: offsets 1 and 3 become start 1, length 2.
        if (selectionIndex == 0)
            Edit().setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit().cursorPosition(); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        // QString::mid() reads a length of -1 as up to the end, so offsets in reverse order are
        // turned away first. For "248", offsets 1 and 3 give "48".
        if (startOffset > endOffset)
            return {};
        return Edit().text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override
    {
        // Qt's base class finds the boundaries from text() and characterCount() above; it only
        // needs a real offset in place of -2.
        return QAccessibleTextInterface::textBeforeOffset(AtCursor(offset), boundaryType,
                                                          startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(AtCursor(offset), boundaryType,
                                                         startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        return QAccessibleTextInterface::textAtOffset(AtCursor(offset), boundaryType, startOffset,
                                                      endOffset);
    }
    int characterCount() const override { return static_cast<int>(Edit().text().size()); }
    QRect characterRect(int offset) const override { return Edit().CharacterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The point comes in screen coordinates, while cursorPositionAt() expects the edit's own.
        return Edit().cursorPositionAt(Edit().mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // A line edit scrolls to keep its cursor visible. Going to the end first and then to the
        // start leaves the start in view, with the cursor on it.
        Edit().setCursorPosition(endIndex);
        Edit().setCursorPosition(startIndex);
    }

    // QAccessibleEditableTextInterface: as Qt's, through setText, so that the limit sees each
    // change whole.
    void deleteText(int startOffset, int endOffset) override
    {
        Edit().setText(Edit().text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override
    {
        Edit().setText(Edit().text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        Edit().setText(Edit().text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    TQtEdit &Edit() const { return *static_cast<TQtEdit *>(object()); }
    // -2 asks for the cursor's offset.
    int AtCursor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

// Whether Qt's own interface for a line edit already reports a run over the whole text, asked
// of a line edit of its own once.
bool QtReportsWholeRuns()
{
    // The probe has to be a plain QLineEdit: a TQtEdit would lead through Factory() back into this
    // function while its static is still being initialised. Factory() turns the plain one down, so
    // Qt's own interface answers.
    static const bool whole = [] {
        QLineEdit probe;
        probe.setText(QStringLiteral("ab"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&probe);
        QAccessibleTextInterface *text = iface != nullptr ? iface->textInterface() : nullptr;
        if (text == nullptr)
            return false;
        int start = -1;
        int end = -1;
        // Offset 1 lies inside "ab", so a run over the whole text reads 0 to 2, while an empty run
        // there would read 1 to 1.
        text->attributes(1, &start, &end);
        return start == 0 && end == 2;
    }();
    return whole;
}

QAccessibleInterface *Factory(const QString & /*className*/, QObject *object)
{
    // A new interface passes to Qt, which keeps and deletes it. nullptr is no error: Qt goes on to
    // its other factories and its own interfaces.
    if (auto *form = qobject_cast<TMainForm *>(object))
        return new TFormAccessible(form);
    if (auto *edit = qobject_cast<TQtEdit *>(object))
        return QtReportsWholeRuns() ? nullptr : new TEditAccessible(edit);
    if (auto *announcer = qobject_cast<TAnnouncer *>(object))
        return kQtAnnounces ? nullptr : new TAnnouncerAccessible(announcer);
    return nullptr;
}

} // namespace

void InstallAccessibleFactory()
{
    QAccessible::installFactory(&Factory); // Qt ignores a second installation
}

TAnnouncer::TAnnouncer(QWidget &form)
    : QObject(&form)
{
    setObjectName(QStringLiteral("announcer"));
}

void TAnnouncer::Announce(const QString &text)
{
    // Stored before the events go out: the older ones carry no text, and a client may ask
    // TAnnouncerAccessible for it as soon as it is told.
    text_ = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(parent(), text);
    QAccessible::updateAccessibility(&announcement);
#else
    // A client that keeps names learns the new one before it is shown.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
    emit Announced(text);
}

} // namespace tuvo
