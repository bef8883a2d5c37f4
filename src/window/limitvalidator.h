#pragma once

#include <QString>
#include <QValidator>

namespace tuvo {

// An edit's maximum length as the form means it: it limits what the user adds (typing, every
// kind of paste, drops), takes what fits of a paste, and never cuts text already in the field.
// QLineEdit::setMaxLength cannot be used for that: it cuts existing and program-set text.
// A paste or drop ends at its first line break, as in a native single-line field.
//
// It knows the text last accepted, so it can tell an insertion from a deletion. QLineEdit keeps
// an invalid text it was given without an undo point (setText, undo, redo) and then stops
// reverting invalid edits, so anything not typed or pasted must validate as Acceptable: the
// edit reports every text it holds through SetAccepted, and lifts the limit for undo and redo.
class TLimitValidator final : public QValidator
{
    Q_OBJECT

public:
    explicit TLimitValidator(QObject *parent);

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

private:
    QString accepted_;
    int limit_ = 0;
    bool unlimited_ = false;
    bool locked_ = false;
};

} // namespace tuvo
