#include "limitvalidator.h"

#include <QStringView>

#include <algorithm>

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

// Length in UTF-16 units of text before its first CR or LF.
qsizetype FirstLineBreak(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] != u'\r' && text[at] != u'\n')
        ++at;
    return at;
}

} // namespace

TLimitValidator::TLimitValidator(QObject *parent)
    : QValidator(parent)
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
    if (!input.contains(u'\r') && !input.contains(u'\n')
        && (limit_ <= 0 || Characters(input) <= limit_))
        return Acceptable;

    // An insertion (typed, pasted or dropped) leaves the cursor at its end, and the text after
    // the cursor is the old text's tail. Whatever lies between the common head and that tail is
    // what was inserted; the rest of the old text is kept.
    const QStringView before(accepted_);
    const QStringView after(input);
    const qsizetype cursor = std::clamp<qsizetype>(pos, 0, after.size());
    qsizetype tail = after.size() - cursor;
    if (tail > before.size() || after.right(tail) != before.right(tail))
        tail = 0;
    qsizetype head = 0;
    const qsizetype headMax = std::min(cursor, before.size() - tail);
    while (head < headMax && before[head] == after[head])
        ++head;

    QStringView inserted = after.sliced(head, after.size() - head - tail);
    if (inserted.isEmpty())
        return Acceptable; // only a deletion: a field over its limit may shrink
    // As in a native single-line field, what is inserted ends at its first line break (CR, LF
    // or CRLF): "601\n" copied from a terminal is "601".
    inserted = inserted.left(FirstLineBreak(inserted));

    const qsizetype kept = Characters(after.left(head)) + Characters(after.right(tail));
    const qsizetype room = limit_ <= 0 ? inserted.size() : limit_ - kept;
    if (room <= 0 && !inserted.isEmpty())
        return Invalid; // QLineEdit reverts to the text and selection before the edit

    const qsizetype take = UnitsOf(inserted, room);
    QString result;
    result.reserve(head + take + tail);
    result.append(after.left(head)).append(inserted.left(take)).append(after.right(tail));
    input = result;
    pos = static_cast<int>(head + take);
    return Acceptable;
}

} // namespace tuvo
