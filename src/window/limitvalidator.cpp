#include "limitvalidator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringView>

#include <algorithm>
#include <utility>

namespace tuvo {

namespace {

// The limit counts characters, so a pair of UTF-16 surrogates counts once and is never split.
qsizetype Characters(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isLowSurrogate() || i <= 0 || !text[i - 1].isHighSurrogate())
            ++count;
    }
    return count;
}

// Length in UTF-16 units of the first `characters` characters of text.
qsizetype UnitsOf(QStringView text, qsizetype characters)
{
    qsizetype units = 0;
    for (qsizetype n = 0; n < characters && units < text.size(); ++n) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size()
            && text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

// What ends the text taken from an insertion: CR, LF, or a NUL, which a native field's text
// cannot hold past.
bool EndsInsertion(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\0';
}

// Length in UTF-16 units of text before the first character that ends an insertion.
qsizetype FirstLine(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && !EndsInsertion(text[at]))
        ++at;
    return at;
}

} // namespace

TLimitValidator::TLimitValidator(QLineEdit &edit)
    : QValidator(&edit)
    , edit_(edit)
{ }

QValidator::State TLimitValidator::validate(QString &input, int &pos) const
{
    if (input == accepted_)
        return Acceptable;
    if (locked_) {
        // Acceptable with the old text rather than Invalid: QLineEdit keeps an invalid text
        // given by setText, but takes a text the validator corrected.
        input = accepted_;
        pos = std::clamp(pos, 0, static_cast<int>(input.size()));
        return Acceptable;
    }
    if (unlimited_)
        return Acceptable;

    // QLineEdit::setText empties the undo history, and every edit of the user's adds to it. Text
    // set from outside the program arrives so (assistive technology inserts, deletes and sets
    // through setText), with the cursor at the end, which says nothing of where it changed.
    const bool set = !edit_.isUndoAvailable();
    if (!set && FirstLine(input) == input.size() && (limit_ <= 0 || Characters(input) <= limit_))
        return Acceptable;

    const QStringView before(accepted_);
    const QStringView after(input);
    qsizetype head = 0;
    qsizetype tail = 0;
    if (set) {
        // The old text kept on either side of the change: the longest common head, then the
        // longest common tail of the rest.
        const qsizetype most = std::min(before.size(), after.size());
        while (head < most && before[head] == after[head])
            ++head;
        while (tail < most - head
               && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
    } else {
        // An insertion (typed, pasted or dropped) leaves the cursor at its end, and the text
        // after the cursor is the old text's tail. Whatever lies between the common head and
        // that tail is what was inserted; the rest of the old text is kept.
        const qsizetype cursor = std::clamp<qsizetype>(pos, 0, after.size());
        tail = after.size() - cursor;
        if (tail > before.size() || after.right(tail) != before.right(tail))
            tail = 0;
        const qsizetype headMax = std::min(cursor, before.size() - tail);
        while (head < headMax && before[head] == after[head])
            ++head;
    }
    // Neither end of the change falls inside a surrogate pair.
    if (head > 0 && before[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && after[after.size() - tail].isLowSurrogate())
        --tail;
    return Insert(input, pos, head, tail, set);
}

QValidator::State TLimitValidator::Insert(QString &input, int &pos, qsizetype head, qsizetype tail,
                                          bool set) const
{
    const QStringView before(accepted_);
    const QStringView after(input);
    const QStringView inserted = after.sliced(head, after.size() - head - tail);
    if (inserted.isEmpty() && !set)
        return Acceptable; // only a deletion: a field over its limit may shrink
    // As in a native single-line field, what is inserted ends at its first line break (CR, LF
    // or CRLF): "601\n" copied from a terminal is "601".
    const QStringView line = inserted.left(FirstLine(inserted));
    const qsizetype kept = Characters(after.left(head)) + Characters(after.right(tail));
    const qsizetype room = limit_ <= 0 ? line.size() : limit_ - kept;
    // A set is answered with the old text, the cursor where the change was: setText would keep
    // a text validated as Invalid.
    const auto unchanged = [&] {
        input = accepted_;
        pos = static_cast<int>(head);
        return Acceptable;
    };
    if (room <= 0 && !line.isEmpty())
        return set ? unchanged() : Invalid; // QLineEdit reverts to the text before the edit

    const QStringView taken = line.left(UnitsOf(line, room));
    if (!set && taken.size() == inserted.size())
        return Acceptable;
    pending_ = TReplacement {.Base = accepted_,
                             .Start = head,
                             .Length = before.size() - head - tail,
                             .Text = taken.toString()};
    if (!set)
        return Invalid; // reverted by QLineEdit, then made cut by Apply after the event
    // A validator must not edit while QLineEdit::setText is under way. The edit makes the
    // change when it handles the event posted here (it applies after every event), which comes
    // before the tool's next request: D-Bus calls are posted events too, and the tool sends the
    // next one only after the reply to this one.
    QCoreApplication::postEvent(&edit_, new QEvent(QEvent::User));
    return unchanged();
}

void TLimitValidator::EndUndoStep(QLineEdit &edit)
{
    // QLineEdit closes an undo step when its cursor moves; it has no call for that alone.
    if (edit.cursorPosition() != 0) {
        edit.home(false);
    } else {
        edit.end(false);
    }
}

void TLimitValidator::Apply() const
{
    const std::optional<TReplacement> pending = std::exchange(pending_, std::nullopt);
    if (!pending || edit_.text() != pending->Base)
        return;
    const TReplacement &replacement = *pending;
    EndUndoStep(edit_);
    if (replacement.Length > 0) {
        edit_.setSelection(static_cast<int>(replacement.Start),
                           static_cast<int>(replacement.Length));
    } else {
        edit_.setCursorPosition(static_cast<int>(replacement.Start));
    }
    edit_.insert(replacement.Text);
}

} // namespace tuvo
