#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// What the form's handlers receive and work on: the sender of an event, the key and its
// modifiers, and the edits and the check box, which each window layer implements.

namespace tuvo {

// Whatever sends an event. The handlers only pass it on; they never look at it.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

using TWord = std::uint16_t;

// Virtual-key code of Enter, the same for the main and the keypad key.
inline constexpr TWord vkReturn = 13;

enum class TShiftStateItem : unsigned { ssShift, ssAlt, ssCtrl };

// The set of modifier keys held with a key.
class TShiftState
{
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(std::initializer_list<TShiftStateItem> items)
    {
        for (const auto item : items)
            bits_ |= Bit(item);
    }

    constexpr bool Contains(TShiftStateItem item) const { return (bits_ & Bit(item)) != 0; }
    constexpr void Include(TShiftStateItem item) { bits_ |= Bit(item); }
    constexpr bool operator==(const TShiftState &) const = default;

private:
    static constexpr unsigned Bit(TShiftStateItem item)
    {
        return 1u << static_cast<unsigned>(item);
    }
    unsigned bits_ = 0;
};

// What the handlers need of an edit field. The window layer implements it on its widget; the
// limit constrains what the user adds, never text already there or written by SetText.
class IEdit
{
public:
    virtual ~IEdit() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual void SetMaxLength(int maxLength) = 0;
};

// What the handlers need of a check box.
class ICheckBox
{
public:
    virtual ~ICheckBox() = default;
    virtual bool Checked() const = 0;
};

} // namespace tuvo
