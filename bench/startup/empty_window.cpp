// The baseline for the start-up benchmark: a plain Qt window with the calculator's widgets, texts
// and bounds from the stored form definition, and no behaviour at all. What TUVOCalc costs beyond
// this is what its own window layer adds.
#include "untMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget *CreateWidget(const tuvo::TControlDef &control, QWidget *parent)
{
    using tuvo::TControlClass;
    switch (control.Class) {
    case TControlClass::TLabel:
        return new QLabel(ToQString(control.Text), parent);
    case TControlClass::TEdit:
        return new QLineEdit(ToQString(control.Text), parent);
    case TControlClass::TButton:
        return new QPushButton(ToQString(control.Text), parent);
    case TControlClass::TCheckBox:
        return new QCheckBox(ToQString(control.Text), parent);
    case TControlClass::TXPManifest:
        break;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const tuvo::TFormDef &form = tuvo::FormDefinition();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.setFixedSize(form.ClientWidth, form.ClientHeight);
    for (const tuvo::TControlDef &control : form.Controls) {
        if (QWidget *widget = CreateWidget(control, &window)) {
            widget->setObjectName(ToQString(control.Name));
            widget->setGeometry(control.Left, control.Top, control.Width, control.Height);
        }
    }
    window.show();
    return QApplication::exec();
}
