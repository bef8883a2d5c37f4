#include "mainform.h"

#include "accessible.h"
#include "applicationtitle.h"
#include "callhandler.h"
#include "controls.h"
#include "errorbox.h"
#include "fieldtext.h"
#include "formlayout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QResource>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tuvo {

namespace {

Qt::WindowFlags FrameFlags(const TBorderIcons &icons)
{
    // Without CustomizeWindowHint the window manager adds a maximise button of its own.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons.biMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// The system colour a role of the style's palette stands for: the window's background is the
// button face, and text in a window or an edit is the window text.
TColor SystemColorOf(QPalette::ColorRole role)
{
    return role == QPalette::Window ? TColor::clBtnFace : TColor::clWindowText;
}

// WCAG's relative luminance and contrast ratio, by which text reads at 4.5:1 or better.
double Luminance(const QColor &color)
{
    const auto linear
        = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
        + 0.0722 * linear(color.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

const QColor kStoredGrey(0x80, 0x80, 0x80);
constexpr double kReadableContrast = 4.5;
// Black on white and white on black, as high-contrast themes give, and nothing short of them.
constexpr double kHighContrast = 20.0;

// Grey text, such as the web address, on a background. The stored grey on the light palette it
// was chosen for; on a dark or a high-contrast palette the colour between the palette's text and
// its background that lies nearest the background while it still reads at 4.5:1, so that it
// stays visibly secondary and readable.
QColor GreyText(const QColor &background, const QColor &text, const QPalette &desktop)
{
    const QColor window = desktop.color(QPalette::Window);
    const QColor windowText = desktop.color(QPalette::WindowText);
    if (Luminance(window) > Luminance(windowText) && Contrast(window, windowText) < kHighContrast)
        return kStoredGrey;
    constexpr int kSteps = 64;
    for (int step = 1; step < kSteps; ++step) {
        // In whole 8-bit steps, as the text is drawn.
        const auto mix = [step](int from, int to) { return from + (to - from) * step / kSteps; };
        const QColor mixed(mix(background.red(), text.red()), mix(background.green(), text.green()),
                           mix(background.blue(), text.blue()));
        if (Contrast(mixed, background) >= kReadableContrast)
            return mixed;
    }
    return text;
}

// Gives a role of a widget's palette the definition's colour. A system colour that is the
// role's own is left to the style, so that it follows the desktop's theme and its changes. Grey
// is measured on the background the widget inherits against the desktop's own text colour.
void SetRoleColor(QPalette &palette, QPalette::ColorRole role, TColor color,
                  const QPalette &inherited, const QPalette &desktop)
{
    if (color == SystemColorOf(role))
        return;
    switch (color) {
    case TColor::clGray: {
        // A grey background is the stored grey; grey text is measured against its background.
        const QPalette::ColorRole background
            = role == QPalette::Text ? QPalette::Base : QPalette::Window;
        palette.setColor(role,
                         role == QPalette::Window
                             ? kStoredGrey
                             : GreyText(inherited.color(background), desktop.color(role), desktop));
        break;
    }
    case TColor::clBtnFace:
        palette.setColor(role, palette.color(QPalette::Window));
        break;
    case TColor::clWindowText:
        palette.setColor(role, palette.color(QPalette::WindowText));
        break;
    }
}

// A font's colour is that of its text in labels and the check box, and in edits.
void SetTextColor(QWidget &widget, TColor color)
{
    QPalette palette = widget.palette();
    // The parent's palette is already the new one when the form follows a change of palette.
    const QPalette inherited = widget.parentWidget() != nullptr ? widget.parentWidget()->palette()
                                                                : QApplication::palette(&widget);
    const QPalette desktop = QApplication::palette(&widget);
    SetRoleColor(palette, QPalette::WindowText, color, inherited, desktop);
    SetRoleColor(palette, QPalette::Text, color, inherited, desktop);
    widget.setPalette(palette);
}

// The Windows character sets that name a script of their own; any other lets the face be
// chosen by name alone, as DEFAULT_CHARSET does.
QFontDatabase::WritingSystem WritingSystemOf(int charset)
{
    switch (charset) {
    case 0: // ANSI_CHARSET
        return QFontDatabase::Latin;
    case 2: // SYMBOL_CHARSET
        return QFontDatabase::Symbol;
    default:
        return QFontDatabase::Any;
    }
}

// While the controls are made, the application's font is the one they will show: QLineEdit lays
// its text out in the application's font before it takes its own, and each font costs Qt a font
// engine of its own and a sort of every installed font. Windows made later (the error box, an
// edit's menu) have the desktop's font again.
class TFontWhileMade
{
public:
    explicit TFontWhileMade(const QFont &font)
        : desktop_(QApplication::font())
    {
        QApplication::setFont(font.resolve(desktop_));
    }
    TFontWhileMade(const TFontWhileMade &) = delete;
    TFontWhileMade &operator=(const TFontWhileMade &) = delete;
    ~TFontWhileMade() { QApplication::setFont(desktop_); }

private:
    QFont desktop_;
};

} // namespace

QFont FormFont(const TFontDef &font, int height)
{
    const QString wanted = FromFieldText(font.Name);
    const QString family = QFontDatabase::families(WritingSystemOf(font.Charset)).contains(wanted)
        ? wanted
        : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont result;
    result.setFamilies({family});
    result.setStyleHint(QFont::SansSerif);
    // Pixels are Qt's logical pixels wherever Qt scales.
    result.setPixelSize(std::max(1, std::abs(height)));
    return result;
}

QIcon MainIcon()
{
    // Bare pixels rather than PNG: decoding an image file makes Qt scan its image format
    // plugins, which delays the first showing of the window more than anything else it does.
    // The installed desktop icon carries the large sizes.
    QIcon icon;
    for (const int size : kWindowIconSizes) {
        const QResource pixels(QStringLiteral(":/icons/tuvocalc-%1.rgba").arg(size));
        const QByteArray data = pixels.uncompressedData();
        if (data.size() != qsizetype {size} * size * 4)
            continue;
        const QImage image(reinterpret_cast<const uchar *>(data.constData()), size, size,
                           QImage::Format_RGBA8888);
        // copy(): the image must not outlive `data`.
        icon.addPixmap(QPixmap::fromImage(image.copy()));
    }
    return icon;
}

QString ApplicationTitleText()
{
    return FromFieldText(ApplicationTitle(ToFieldText(QCoreApplication::applicationFilePath())));
}

std::unique_ptr<TMainForm> CreateMainForm()
{
    const QString caption = ApplicationTitleText();
    auto form = std::make_unique<TMainForm>(FormDefinition(),
                                            [caption](QWidget &owner, const std::string &text) {
                                                ShowErrorBox(owner, caption, FromFieldText(text));
                                            });
    return form;
}

TMainForm::TMainForm(const TFormDef &definition, TReport report)
    : QWidget(nullptr, FrameFlags(definition.BorderIcons))
    , report_(std::move(report))
    , results_(definition)
    , announcer_(new TAnnouncer(*this))
{
    InstallAccessibleFactory();
    refuseAgain_.setSingleShot(true);
    refuseAgain_.setInterval(0);
    connect(&refuseAgain_, &QTimer::timeout, this, &TMainForm::RefuseMaximiseAgain);
    setObjectName(FromFieldText(definition.Name));
    setWindowTitle(FromFieldText(definition.Caption));
    QPalette colours = palette();
    SetRoleColor(colours, QPalette::Window, definition.Color, colours, QApplication::palette(this));
    setPalette(colours);
    SetTextColor(*this, definition.Font.Color);

    const TFormScale scale = FormScale(definition);
    const QFont font = FormFont(definition.Font, scale.FontHeight);
    setFont(font);
    {
        const TFontWhileMade madeInFormFont(font);
        for (const TControlDef &control : definition.Controls)
            Realise(control);
    }
    ArrangeForm(*this, definition, scale);

    for (const TControlDef &control : definition.Controls) {
        if (control.FocusControl.empty())
            continue;
        auto *label = findChild<QLabel *>(FromFieldText(control.Name));
        auto *buddy = findChild<QWidget *>(FromFieldText(control.FocusControl));
        if (label != nullptr && buddy != nullptr) {
            label->setBuddy(buddy);
            buddy->setAccessibleName(label->text());
        }
    }

    std::vector<QWidget *> chain;
    for (const TControlDef *control : ControlsInTabOrder(definition)) {
        if (control->TabOrder < 0)
            break;
        if (auto *widget = findChild<QWidget *>(FromFieldText(control->Name)))
            chain.push_back(widget);
    }
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    form_ = std::make_unique<TfrmMain>(
        results_.Watch(kEdtA1, Edit(kEdtA1)), results_.Watch(kEdtA2, Edit(kEdtA2)),
        results_.Watch(kEdtTUVO, Edit(kEdtTUVO)), CheckBox(kChkbxHex));
    for (const TControlDef &control : definition.Controls)
        Bind(control);

    // The first control in the tab order starts with the focus, an edit with its text selected.
    if (!chain.empty()) {
        chain.front()->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(chain.front()))
            edit->selectAll();
    }
}

TMainForm::~TMainForm() = default;

// The window has one size, yet a maximise request can still come: from the maximise button of the
// frame Qt draws where the compositor draws none (weston, GNOME), which Qt 6.4 draws whatever the
// flags say, and from the compositor or window manager itself, which may honour it for a window
// that cannot change size. Each is undone as it arrives, so the window never changes its size.
void TMainForm::showEvent(QShowEvent *event)
{
    // The frame's button changes the state of the native window alone.
    if (QWindow *window = windowHandle()) {
        connect(window, &QWindow::windowStateChanged, this, &TMainForm::RefuseMaximise,
                Qt::UniqueConnection);
    }
    QWidget::showEvent(event);
}

void TMainForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        RefuseMaximise();
    // A new palette, from the desktop's theme or the program: colours measured against the old
    // one are measured again.
    if (event->type() == QEvent::PaletteChange) {
        for (const auto &[widget, color] : textColors_)
            SetTextColor(*widget, color);
    }
    QWidget::changeEvent(event);
}

void TMainForm::RefuseMaximise()
{
    QWindow *window = windowHandle();
    if (window != nullptr && window->windowStates().testFlag(Qt::WindowMaximized)) {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
        maximiseRefused_ = true;
    }
    if (windowState().testFlag(Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

// A compositor may drop a refusal that reaches it before the maximised frame it asked for
// (weston, when Qt's Wayland client has taken its size): asked once more, after that frame is out.
void TMainForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (std::exchange(maximiseRefused_, false))
        refuseAgain_.start();
}

void TMainForm::RefuseMaximiseAgain()
{
    // Qt's Wayland client sends what differs from the state it last applied, which is the
    // compositor's maximised one, whatever the window's own state says by now.
    if (QWindow *window = windowHandle())
        window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
}

// On Windows the window itself closes on Alt+F4; on X11 only a window manager would. Handled as
// a key the focused control leaves alone, not as a shortcut: an edit's OnKeyDown sees it first,
// as it sees every key.
void TMainForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMainForm::Realise(const TControlDef &control)
{
    if (!control.Visible)
        return; // XPManifest1: its only effect is the manifest in the Windows program
    const QString name = FromFieldText(control.Name);
    const QString text = FromFieldText(control.Text);
    QWidget *widget = nullptr;
    switch (control.Class) {
    case TControlClass::TLabel: {
        auto *label = new QLabel(this);
        // Plain text: a caption is never markup, and the web address is no link.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setText(text);
        widget = label;
        break;
    }
    case TControlClass::TEdit: {
        auto *edit = new TQtEdit(this);
        edit->SetText(control.Text);
        edit->SetMaxLength(control.MaxLength);
        widget = edit;
        break;
    }
    case TControlClass::TButton: {
        auto *button = new TQtButton(this);
        button->setText(text);
        widget = button;
        break;
    }
    case TControlClass::TCheckBox: {
        auto *box = new TQtCheckBox(this);
        box->setText(text);
        box->setChecked(control.Checked);
        widget = box;
        break;
    }
    case TControlClass::TXPManifest:
        return;
    }
    widget->setObjectName(name);
    if (!control.Description.empty()) {
        // Told to assistive technology, and shown on hovering: "= >" alone does not say what
        // it calculates.
        const QString description = FromFieldText(control.Description);
        widget->setAccessibleDescription(description);
        widget->setToolTip(description);
    }
    if (!control.ParentFont) {
        SetTextColor(*widget, control.FontColor);
        textColors_.emplace_back(widget, control.FontColor);
    }
}

void TMainForm::Bind(const TControlDef &control)
{
    const QString name = FromFieldText(control.Name);
    if (const TNotifyEvent onClick = control.OnClick) {
        if (auto *button = findChild<TQtButton *>(name)) {
            connect(button, &QAbstractButton::clicked, this,
                    [this, button, onClick] { Call([&] { (form_.get()->*onClick)(button); }); });
        } else if (auto *box = findChild<TQtCheckBox *>(name)) {
            // Every change of the checked state, as the handler's contract says.
            connect(box, &QAbstractButton::toggled, this,
                    [this, box, onClick] { Call([&] { (form_.get()->*onClick)(box); }); });
        }
    }
    if (const TKeyEvent onKeyDown = control.OnKeyDown) {
        if (auto *edit = findChild<TQtEdit *>(name)) {
            edit->SetOnKeyDown([this, edit, onKeyDown](TWord &key, TShiftState shift) {
                Call([&] { (form_.get()->*onKeyDown)(edit, key, shift); });
            });
        }
    }
}

// Our exceptions end here, where the window layer called the handler: none may unwind
// through Qt's event dispatch.
template<typename Handler> void TMainForm::Call(Handler &&handler)
{
    CallHandler(
        [this, &handler] {
            handler();
            // A calculation writes fields away from the focus: its results are told.
            if (const std::string words = results_.TakeAnnouncement(); !words.empty())
                announcer_->Announce(FromFieldText(words));
        },
        [this](const std::string &text) { report_(*this, text); });
}

TQtEdit &TMainForm::Edit(std::string_view name)
{
    auto *edit = findChild<TQtEdit *>(FromFieldText(name));
    if (edit == nullptr)
        qFatal("The form definition has no edit %s", std::string(name).c_str());
    return *edit;
}

TQtCheckBox &TMainForm::CheckBox(std::string_view name)
{
    auto *box = findChild<TQtCheckBox *>(FromFieldText(name));
    if (box == nullptr)
        qFatal("The form definition has no check box %s", std::string(name).c_str());
    return *box;
}

} // namespace tuvo
