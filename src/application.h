#pragma once

#include <memory>

namespace tuvo {

// The application object: start-up, the one main form, the message loop, the display of errors
// that leave a handler, the title and the icon. Each window layer implements it; the program's
// start-up is written once against this declaration.
class TApplication
{
public:
    TApplication(int argc, char **argv);
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;
    ~TApplication();

    void Initialize();
    // Creates frmMain from its stored definition; it becomes the main form.
    void CreateForm();
    // Shows the main form and dispatches events until it is closed; returns the exit code.
    int Run();

private:
    // What the window layer keeps: each layer defines it in its own application file.
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

} // namespace tuvo
