/*
 * Starts the application, creates its form and returns the loop's exit code.
 */
#include "application.h"

int main(int argc, char *argv[])
{
    tuvo::TApplication Application(argc, argv);
    Application.Initialize();
    Application.CreateForm();
    return Application.Run();
}
