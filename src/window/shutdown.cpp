#include "shutdown.h"

#include <QGuiApplication>
#include <QThread>

namespace tuvo {

namespace {

// Far longer than a runnable thread waits for a core, and unnoticed after the window has gone.
constexpr unsigned long kReaderSettleMs = 50;

} // namespace

void LetDisplayReadersSettle()
{
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        QThread::msleep(kReaderSettleMs);
}

} // namespace tuvo
