// The program's own std::terminate handler keeps what the C++ library's did: what an escaping
// exception says, or that there was none, on stderr, then abort.
#include <cstring>
#include <exception>
#include <stdexcept>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "exception") == 0)
        throw std::runtime_error("escaped from main");
    if (argc > 1 && std::strcmp(argv[1], "other") == 0)
        throw 42;
    std::terminate();
}
