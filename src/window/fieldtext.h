#pragma once

#include <QString>

#include <string>
#include <string_view>

// The one crossing between Qt's strings and the form's byte strings: UTF-8 both ways, so that an
// error message quotes exactly what was typed, NUL bytes and all.

namespace tuvo {

// A lone surrogate, which UTF-8 cannot carry, crosses as U+FFFD, as on the Win32 layer (Qt's own
// encoder would write "?").
inline std::string ToFieldText(const QString &text)
{
    QString whole = text;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const bool paired
            = whole[i].isHighSurrogate() && i + 1 < whole.size() && whole[i + 1].isLowSurrogate();
        if (paired) {
            ++i;
        } else if (whole[i].isSurrogate()) {
            whole[i] = QChar::ReplacementCharacter;
        }
    }
    const QByteArray utf8 = whole.toUtf8();
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

inline QString FromFieldText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tuvo
