#pragma once

#include <QString>

#include <string>
#include <string_view>

// The one crossing between Qt's strings and the form's byte strings: UTF-8 both ways, so that an
// error message quotes exactly what was typed, NUL bytes and all.

namespace tuvo {

inline std::string ToFieldText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

inline QString FromFieldText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tuvo
