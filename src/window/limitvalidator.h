#pragma once

#include <QLineEdit>
#include <QString>
#include <QValidator>

#include <optional>

namespace tuvo {

// An edit's maximum length as the form means it: it limits what the user adds (typing, every
// kind of paste, drops, and assistive technology's insertions and sets), takes what fits of a
// paste, and never cuts text already in the field. QLineEdit::setMaxLength cannot be used for
// that: it cuts existing and program-set text. What is inserted ends at its first line break or
// NUL, as in a native single-line field.
//
// It knows the text last accepted, so it can tell an insertion from a deletion. QLineEdit keeps
// an invalid text it was given without an undo point (setText, undo, redo) and then stops
// reverting invalid edits, so anything not typed or pasted must validate as Acceptable: the
// edit reports every text it holds through SetAccepted, and lifts the limit for undo and redo.
//
// A validator that corrects a text makes QLineEdit set it anew, which empties the undo history.
// So an insertion that has to be cut is refused instead, and the edit makes the cut one itself
// (Apply), as an edit of its own that undo takes back.
class TLimitValidator final : public QValidator
{
    Q_OBJECT

public:
    explicit TLimitValidator(QLineEdit &edit);

    void SetLimit(int limit) { limit_ = limit; } // 0: no limit
    int Limit() const { return limit_; }
    void SetAccepted(const QString &text) { accepted_ = text; }
    // A locked edit keeps its text against every change but SetAccepted's: assistive technology
    // sets a field's text through QLineEdit::setText, which no disabled state stops.
    void SetLocked(bool locked) { locked_ = locked; }

    // Undo and redo restore earlier text; they add nothing the limit should refuse.
    class TUnlimited
    {
    public:
        explicit TUnlimited(TLimitValidator &validator)
            : validator_(validator)
            , was_(validator.unlimited_)
        {
            validator_.unlimited_ = true;
        }
        TUnlimited(const TUnlimited &) = delete;
        TUnlimited &operator=(const TUnlimited &) = delete;
        ~TUnlimited() { validator_.unlimited_ = was_; }

    private:
        TLimitValidator &validator_;
        bool was_;
    };

    State validate(QString &input, int &pos) const override;

    // Makes the cut insertion that validate last refused, if the field still holds the text it
    // was meant for. The edit calls it after each of its events; after a set, validate posts it
    // one.
    void Apply() const;

    // Closes the edit's undo step, so that undo takes back the next insertion alone, not the
    // typing before it too, as it does for a paste.
    static void EndUndoStep(QLineEdit &edit);

private:
    // Put Text in place of Length characters (UTF-16 units) at Start of Base.
    struct TReplacement
    {
        QString Base;
        qsizetype Start = 0;
        qsizetype Length = 0;
        QString Text;
    };

    State Insert(QString &input, int &pos, qsizetype head, qsizetype tail, bool set) const;

    QLineEdit &edit_;
    QString accepted_;
    int limit_ = 0;
    bool unlimited_ = false;
    bool locked_ = false;
    mutable std::optional<TReplacement> pending_;
};

} // namespace tuvo
