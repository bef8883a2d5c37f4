// tuvo: the encoding for streams of values, on the command line.

#include "stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Kept distinct so that a script can tell bad data or failed I/O (1) from a wrong command line
// (2). The "Exit status" paragraph of kHelp states the same numbers, so change both together.
constexpr int kExitTrouble = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kHelp = R"(Usage: tuvo [OPTION]... encode [VALUE]...
  or:  tuvo [OPTION]... decode [BYTE]...
Convert TUVO values (0 to 2295) to their one-or-two-byte form and back.

  encode    write the bytes of each VALUE, one value's bytes a line
  decode    read the BYTEs as one stream and write each value, one a line

With no VALUE or BYTE, read standard input: tokens separated by blanks, tabs,
commas and line breaks. Values and decimal bytes are integers as the
calculator reads them: 601, +7, $F9, 0xF9.

  -x, --hex      bytes are hexadecimal: two digits a byte; decode also reads
                   runs of digits two at a time, as 'xxd -p' writes them
  -b, --binary   bytes are raw: decode reads them from standard input,
                   encode writes them to standard output
      --help     display this help and exit
      --version  output version information and exit

Examples:
  tuvo encode 5 601              write "5" and "249 97"
  xxd -p FILE | tuvo decode -x   the values in FILE
  tuvo encode -b < values.txt > values.bin

Exit status: 0 if all went well, 1 if the input cannot be converted, read or
written (after everything before the fault has been written), 2 if the
command line is wrong.
)";

// TUVO_VERSION has to expand to a string literal, because it is joined to its neighbours by
// literal concatenation. The raw string opens with a line break, which ends the version line.
constexpr std::string_view kVersion = "tuvo (TUVO Calc) " TUVO_VERSION R"(
Copyright (c) 2026 The TUVO Calc developers
License MIT: <https://opensource.org/licenses/MIT>
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
)";

// Returned as a std::string because a later strerror call may overwrite the buffer it points to.
std::string SystemMessage(int error)
{
    return std::strerror(error);
}

// Reads descriptor 0 directly, so a call may return fewer bytes than asked for; only 0 means the
// end. Callers must pass a nonzero size, or the 0 they get back would look like the end of the
// input.
class StandardInput final : public tuvo::ByteSource
{
public:
    std::size_t Read(char *data, std::size_t size) override
    {
        for (;;) {
#ifdef _WIN32
            const int got = _read(0, data, static_cast<unsigned>(size));
#else
            const ssize_t got = read(0, data, size);
#endif
            if (got >= 0)
                return static_cast<std::size_t>(got);
            // A signal that interrupts the call before any data arrives is no failure, so the read
            // is simply tried again.
            if (errno != EINTR)
                throw tuvo::EStreamError("read error: " + SystemMessage(errno));
        }
    }
};

// Writes straight to descriptor 1 with no buffer of its own, so whatever was written before an
// error has already left the program and needs no flush at exit.
class StandardOutput final : public tuvo::ByteSink
{
public:
    void Write(const char *data, std::size_t size) override
    {
        // One call may take only part of the data: if 4 of 10 bytes go out, data moves on by 4 and
        // the loop runs again for the other 6.
        while (size > 0) {
#ifdef _WIN32
            const int put = _write(1, data, static_cast<unsigned>(size));
#else
            const ssize_t put = write(1, data, size);
#endif
            if (put < 0 && errno == EINTR)
                continue;
            // A result of 0 counts as an error too, since retrying it could loop forever. It sets
            // no errno, hence EIO for the message.
            if (put <= 0)
                throw tuvo::EStreamError("write error: " + SystemMessage(put < 0 ? errno : EIO));
            data += put;
            size -= static_cast<std::size_t>(put);
        }
    }
};

// The result of fwrite is not returned; Print finds a failure afterwards through the stream's
// error flag.
void Say(std::FILE *to, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), to);
}

int UsageError(const std::string &message)
{
    Say(stderr, "tuvo: " + message + "\nTry 'tuvo --help' for more information.\n");
    return kExitUsage;
}

// --help and --version: their output may fail like any other (a full disk, a closed pipe).
int Print(std::string_view text)
{
    Say(stdout, text);
    // Text may sit in the stdio buffer until the flush, so a full disk can show up only here;
    // ferror catches a failure that happened earlier, inside fwrite.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        Say(stderr, "tuvo: write error: " + SystemMessage(errno) + "\n");
        return kExitTrouble;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    enum class Command { None, Encode, Decode };
    Command command = Command::None;
    bool hex = false;
    bool binary = false;
    // These are views into argv, which stays valid until main returns.
    std::vector<std::string_view> operands;

    // Options may come before or after the command, as GNU programs take them; "--" ends them,
    // so that an operand may begin with "-".
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only the first "--" is dropped; a later one is an ordinary word.
        if (options && arg == "--") {
            options = false;
        } else if (options && arg.starts_with("--")) {
            if (arg == "--hex") {
                hex = true;
            } else if (arg == "--binary") {
                binary = true;
            } else if (arg == "--help") {
                return Print(kHelp);
            } else if (arg == "--version") {
                return Print(kVersion);
            } else {
                return UsageError("unrecognized option '" + std::string(arg) + "'");
            }
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // Letters may be bundled: "-xb" sets both flags and is then turned down by the check
            // after the loop.
            for (const char c : arg.substr(1)) {
                if (c == 'x') {
                    hex = true;
                } else if (c == 'b') {
                    binary = true;
                } else {
                    return UsageError(std::string("invalid option -- '") + c + "'");
                }
            }
        } else if (command == Command::None) {
            if (arg == "encode") {
                command = Command::Encode;
            } else if (arg == "decode") {
                command = Command::Decode;
            } else {
                return UsageError("unknown command '" + std::string(arg) + "'");
            }
        } else {
            operands.push_back(arg);
        }
    }
    // These checks wait until all arguments are read, so the order of options and command does not
    // matter.
    if (command == Command::None)
        return UsageError("missing command: encode or decode");
    if (hex && binary)
        return UsageError("--hex and --binary cannot be used together");
    if (binary && command == Command::Decode && !operands.empty())
        return UsageError("decode --binary reads standard input and takes no operands");

    const tuvo::ByteForm form = hex ? tuvo::ByteForm::Hex
        : binary                    ? tuvo::ByteForm::Binary
                                    : tuvo::ByteForm::Decimal;
#ifdef _WIN32
    // The raw side only: text keeps the console's line endings.
    if (binary)
        _setmode(command == Command::Decode ? 0 : 1, _O_BINARY);
#endif

    StandardInput in;
    StandardOutput out;
    try {
        if (command == Command::Decode) {
            if (operands.empty()) {
                tuvo::DecodeStream(in, out, form);
            } else {
                // The form cannot be Binary here, as DecodeTokens requires: decode --binary with
                // operands was rejected above.
                tuvo::DecodeTokens(operands, out, form);
            }
        } else {
            if (operands.empty()) {
                tuvo::EncodeStream(in, out, form);
            } else {
                tuvo::EncodeTokens(operands, out, form);
            }
        }
    } catch (const tuvo::EStreamError &e) {
        Say(stderr, "tuvo: " + e.Message() + "\n");
        return kExitTrouble;
    }
    return 0;
}
