// The form's controls are made in the form's font, so that Qt builds one font engine rather than
// one for the application's font as well. That must change no pixel: the window is compared with
// one whose controls are made in the application's font and given the form's afterwards, each
// run at one scale or font DPI. Windows made later keep the desktop's font.

#include "errorbox.h"
#include "fieldtext.h"
#include "fixture.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <memory>

using namespace tuvo;
using namespace tuvo::test;

namespace {

// A control like `original`, made in `window` as it stands (in the application's font where
// the window has no font of its own yet).
QWidget *MadeLike(QWidget &original, QWidget &window)
{
    QWidget *made = nullptr;
    if (const auto *label = qobject_cast<QLabel *>(&original)) {
        auto *copy = new QLabel(&window);
        copy->setTextFormat(label->textFormat());
        copy->setAlignment(label->alignment());
        copy->setText(label->text());
        made = copy;
    } else if (const auto *edit = qobject_cast<TQtEdit *>(&original)) {
        auto *copy = new TQtEdit(&window);
        copy->setAlignment(edit->alignment());
        copy->SetText(ToFieldText(edit->text())); // as the program writes it
        copy->setCursorPosition(edit->cursorPosition());
        if (edit->hasSelectedText())
            copy->setSelection(edit->selectionStart(), edit->selectionLength());
        made = copy;
    } else if (const auto *button = qobject_cast<TQtButton *>(&original)) {
        auto *copy = new TQtButton(&window);
        copy->setText(button->text());
        made = copy;
    } else if (const auto *box = qobject_cast<TQtCheckBox *>(&original)) {
        auto *copy = new TQtCheckBox(&window);
        copy->setText(box->text());
        copy->setChecked(box->isChecked());
        made = copy;
    } else {
        return nullptr;
    }
    made->setPalette(original.palette());
    made->setGeometry(original.geometry());
    return made;
}

// Where two images first differ, or an empty text where they are the same.
QString FirstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel (%1, %2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y), 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

QImage Grabbed(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestPixels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        desktop_ = QApplication::font();
        form_ = CreateMainForm();
        qInfo("scale %.2f, %.0f logical pixels per inch, form font %s %d px",
              form_->devicePixelRatio(), form_->screen()->logicalDotsPerInchY(),
              qPrintable(QFontInfo(form_->font()).family()), QFontInfo(form_->font()).pixelSize());
    }
    void cleanupTestCase() { form_.reset(); }

    // The run measures what its row of the table says.
    void configuration()
    {
        const QString scale = qEnvironmentVariable("TUVO_EXPECT_SCALE");
        if (!scale.isEmpty())
            QCOMPARE(form_->devicePixelRatio(), scale.toDouble());
        const QString size = qEnvironmentVariable("TUVO_EXPECT_PIXEL_SIZE");
        if (!size.isEmpty())
            QCOMPARE(QFontInfo(form_->font()).pixelSize(), size.toInt());
    }

    // Texts in every field, so that the edits show glyphs of their font, not only a frame.
    void sameAsFontGivenAfterwards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("as started") << QString();
        QTest::newRow("digits") << QStringLiteral("2295");
        QTest::newRow("hex and letters") << QStringLiteral("$Fg");
    }

    void sameAsFontGivenAfterwards()
    {
        QFETCH(QString, text);
        if (!text.isEmpty()) {
            for (TQtEdit *edit : form_->findChildren<TQtEdit *>())
                edit->SetText(ToFieldText(text));
        }
        QWidget reference;
        reference.setPalette(form_->palette());
        reference.setFixedSize(form_->size());
        int made = 0;
        for (QWidget *control : form_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (MadeLike(*control, reference) != nullptr)
                ++made;
        }
        QVERIFY(made >= 8);
        reference.setFont(form_->font());
        const QString difference = FirstDifference(Grabbed(*form_), Grabbed(reference));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The application's font is the desktop's again once the form is made: the error box, an
    // edit's menu and a tool tip show it.
    void laterWindowsKeepTheDesktopFont()
    {
        QCOMPARE(QApplication::font(), desktop_);
        QVERIFY(QApplication::font() != form_->font());
        const TErrorBox box(form_.get(), QStringLiteral("TUVO Calc"),
                            QStringLiteral("No Hex-Number."));
        QCOMPARE(box.font(), desktop_);
    }

private: // NOLINT(readability-redundant-access-specifiers)
    QFont desktop_;
    std::unique_ptr<TMainForm> form_;
};

TUVO_WINDOW_TEST_MAIN(TestPixels)
#include "pixels_test.moc"
