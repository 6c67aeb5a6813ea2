// Pelmark: the telephone and customer-communication manager.

#include "shell/PelmarkApplication.h"
#include "shell/Startup.h"

int main(int argc, char *argv[])
{
    // The tray, the splash placing and the window activation need X11; under Wayland Qt uses
    // XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    PelmarkApplication application(argc, argv);
    return RunPelmark(StartupOptions::FromArguments(PelmarkApplication::arguments()));
}
