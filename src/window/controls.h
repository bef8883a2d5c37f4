#pragma once

#include "untMain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <string_view>

// The form's control classes on Qt, with the few behaviours Qt does not give by default. Each
// is also the TObject the handlers receive as Sender. The arrow keys on a button or the check
// box need nothing here: outside a button group Qt already steps them through the tab order,
// with the Tab reasons, so an edit entered that way selects its text.

namespace tuvo {

class TLimitValidator;

class TQtEdit final : public QLineEdit, public TObject, public IEdit
{
    Q_OBJECT

public:
    using TKeyDown = std::function<void(TWord &key, TShiftState shift)>;

    explicit TQtEdit(QWidget *parent);

    std::string Text() const override;
    void SetText(std::string_view text) override;
    void SetMaxLength(int maxLength) override;
    int MaxLength() const;
    // Where the character at offset is shown, in screen coordinates; empty past the text.
    QRect CharacterRect(int offset) const;

    // Runs for every key down that has a virtual-key code (VirtualKeyOf), before the edit's own
    // handling of the key, with the modifiers held.
    void SetOnKeyDown(TKeyDown onKeyDown) { onKeyDown_ = std::move(onKeyDown); }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TLimitValidator *limit_ = nullptr;
    TKeyDown onKeyDown_;
};

// A button outside a dialog: Enter clicks it only as an auto-default button, which also draws
// the default frame while it has the focus. None is ever the default button, so Enter in an
// edit presses nothing.
class TQtButton final : public QPushButton, public TObject
{
    Q_OBJECT

public:
    explicit TQtButton(QWidget *parent);
};

class TQtCheckBox final : public QCheckBox, public TObject, public ICheckBox
{
    Q_OBJECT

public:
    explicit TQtCheckBox(QWidget *parent);

    bool Checked() const override { return isChecked(); }

protected:
    void nextCheckState() override;
};

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

} // namespace tuvo
