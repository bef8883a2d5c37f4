#pragma once

#include "announcement.h"
#include "untMain.h"

#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tuvo {

class TQtEdit;
class TQtCheckBox;
class TAnnouncer;

// A form realised from its stored definition: one widget per visible control, named after it,
// at its bounds, with its text, limit and tab order, and its events bound to the handlers of
// TfrmMain. A plain top-level widget, not a QDialog, so that Esc closes nothing.
class TMainForm final : public QWidget
{
    Q_OBJECT

public:
    // Receives the box text of an error that left a handler. It must not throw.
    using TReport = std::function<void(QWidget &owner, const std::string &text)>;

    TMainForm(const TFormDef &definition, TReport report);
    ~TMainForm() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void RefuseMaximise();
    void RefuseMaximiseAgain();
    void Realise(const TControlDef &control);
    void Bind(const TControlDef &control);
    template<typename Handler> void Call(Handler &&handler);
    TQtEdit &Edit(std::string_view name);
    TQtCheckBox &CheckBox(std::string_view name);

    TReport report_;
    TResultWatch results_;
    TAnnouncer *announcer_;
    // The controls whose text has a colour of its own, to follow a change of palette.
    std::vector<std::pair<QWidget *, TColor>> textColors_;
    bool maximiseRefused_ = false;
    QTimer refuseAgain_;
    std::unique_ptr<TfrmMain> form_;
};

// The face the definition asks for, or the system's sans-serif where that face is not installed,
// at a height of the font's (negative: character height in pixels) on the screen it is for.
QFont FormFont(const TFontDef &font, int height);

// The sizes the window itself carries.
inline constexpr std::array<int, 4> kWindowIconSizes = {16, 24, 32, 48};
QIcon MainIcon();

// The caption of error boxes: derived from the executable's path, never set by the program.
QString ApplicationTitleText();

// frmMain as the program creates it: from FormDefinition(), reporting errors in a TErrorBox
// captioned with the application title.
std::unique_ptr<TMainForm> CreateMainForm();

} // namespace tuvo
