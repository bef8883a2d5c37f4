// Every text of the window reads against its background, measured on the drawn window: on the
// light palette the web address keeps its stored grey; on a dark palette it takes a colour that
// reads at 4.5:1 and stays fainter than the other texts, also when the palette changes while
// the window is open.

#include "fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

using namespace tuvo;
using namespace tuvo::test;

namespace {

double Luminance(QRgb rgb)
{
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The ink of a text in `area` of a drawn window: the background is the area's commonest colour,
// the ink the pixel that stands out from it most. Returns their contrast.
double InkContrast(const QImage &image, const QRect &area)
{
    QMap<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    const QRgb background
        = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                           [](const auto &a, const auto &b) { return a.second < b.second; })
              ->first;
    double most = 1.0;
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        most = std::max(most, Contrast(*it, background));
    return most;
}

// Where each control draws its text, in the form's coordinates: inside the frames of edits and
// buttons, beside the indicator of the check box.
QRect TextArea(const QWidget &control)
{
    QRect area = control.rect();
    if (const auto *box = qobject_cast<const QCheckBox *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        area = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    } else if (qobject_cast<const QLineEdit *>(&control) != nullptr
               || qobject_cast<const QPushButton *>(&control) != nullptr) {
        area = area.adjusted(4, 4, -4, -4);
    }
    return QRect(control.mapTo(control.window(), area.topLeft()), area.size());
}

QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    const QColor text(0xf0, 0xf0, 0xf0);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    dark.setColor(QPalette::Midlight, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    dark.setColor(QPalette::Dark, QColor(0x19, 0x19, 0x19));
    dark.setColor(QPalette::Shadow, Qt::black);
    return dark;
}

bool DesktopIsDark()
{
    const QPalette desktop = QApplication::palette();
    return Luminance(desktop.color(QPalette::Window).rgb())
        < Luminance(desktop.color(QPalette::WindowText).rgb());
}

// Gives the application its palette back, also when a check fails.
class TRestorePalette
{
public:
    explicit TRestorePalette(const QPalette &palette)
        : palette_(palette)
    { }
    TRestorePalette(const TRestorePalette &) = delete;
    TRestorePalette &operator=(const TRestorePalette &) = delete;
    ~TRestorePalette() { QApplication::setPalette(palette_); }

private:
    QPalette palette_;
};

constexpr const char *kTexts[] = {"Label1",  "Label2",   "Label3",      "edtA1",       "edtA2",
                                  "edtTUVO", "chkbxHex", "btnCalcTUVO", "btnCalcBytes"};

} // namespace

class TestContrast : public TFormTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        desktop_ = QApplication::palette();
        // The desktop's theme where it is dark (the gtk3 run), else Fusion, which draws with
        // the palette it is given.
        if (!DesktopIsDark())
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    void everyTextReadsOnADarkPalette()
    {
        const TRestorePalette restore(desktop_);
        TMainForm &form = fixture_->Form();
        if (!DesktopIsDark()) {
            // While the window is open; Qt hands it on from the event loop.
            QApplication::setPalette(DarkPalette());
            QTRY_COMPARE(form.palette().color(QPalette::Window),
                         DarkPalette().color(QPalette::Window));
        }
        // The selection is drawn in the theme's own highlight colours, which are not the
        // window's to choose (Adwaita's dark selection measures 4.2:1): the text unselected.
        fixture_->Edit("edtA1").deselect();
        const QPixmap shot = form.grab();
        const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = shot.devicePixelRatio();
        const auto measure = [&](const char *name) {
            const QRect area = TextArea(fixture_->Child<QWidget>(name));
            return InkContrast(image, QRect((area.topLeft() * ratio), area.size() * ratio));
        };
        double faintest = 21.0;
        for (const char *name : kTexts) {
            const double contrast = measure(name);
            QVERIFY2(contrast >= 4.5,
                     qPrintable(
                         QStringLiteral("%1: %2:1").arg(QString::fromLatin1(name)).arg(contrast)));
            faintest = std::min(faintest, contrast);
        }
        const double address = measure("Label4");
        QVERIFY2(address >= 4.5, qPrintable(QStringLiteral("Label4: %1:1").arg(address)));
        QVERIFY2(address < faintest,
                 qPrintable(QStringLiteral("Label4 at %1:1 is no fainter "
                                           "than the other texts (%2:1)")
                                .arg(address)
                                .arg(faintest)));
    }

    // The light palette it was chosen for keeps the stored grey, back again after a dark one.
    void lightPaletteKeepsTheStoredGrey()
    {
        if (DesktopIsDark())
            QSKIP("the desktop's palette is dark");
        const TRestorePalette restore(desktop_);
        const QColor stored(0x80, 0x80, 0x80);
        const auto grey = [&] {
            return fixture_->Child<QLabel>("Label4").palette().color(QPalette::WindowText);
        };
        QCOMPARE(grey(), stored);
        QApplication::setPalette(DarkPalette()); // Qt hands it on from the event loop
        QTRY_VERIFY(grey() != stored);
        QApplication::setPalette(desktop_);
        QTRY_COMPARE(grey(), stored);
    }

    // Black on white, as a high-contrast theme gives it: the grey darkens until it reads.
    void highContrastPaletteReads()
    {
        if (DesktopIsDark())
            QSKIP("the desktop's palette is dark");
        const TRestorePalette restore(desktop_);
        QPalette high = desktop_;
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            high.setColor(role, Qt::white);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            high.setColor(role, Qt::black);
        QApplication::setPalette(high);
        const QLabel &address = fixture_->Child<QLabel>("Label4");
        QTRY_VERIFY(address.palette().color(QPalette::WindowText) != QColor(0x80, 0x80, 0x80));
        const double contrast = Contrast(address.palette().color(QPalette::WindowText).rgb(),
                                         QColor(Qt::white).rgb());
        QVERIFY2(contrast >= 4.5 && contrast < 21.0, qPrintable(QString::number(contrast)));
    }

private: // NOLINT(readability-redundant-access-specifiers)
    QPalette desktop_;
};

TUVO_WINDOW_TEST_MAIN(TestContrast)
#include "contrast_test.moc"
