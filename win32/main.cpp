#include "Form.h"
#include "HelpDialog.h"
#include "Language.h"
#include "WideText.h"
#include "artidx/Version.h"
#include "behaviour/WindowArguments.h"
#include "resource.h"

#include <objbase.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

// The arguments as UTF-16 from Windows, as UTF-8 paths for the rest, so that any script works.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show)
{
    UseLanguage(GetUserDefaultUILanguage());
    std::vector<std::string> utf8;
    utf8.reserve(static_cast<std::size_t>(__argc));
    for (int i = 0; i < __argc; ++i)
        utf8.push_back(Utf8(__wargv[i]));
    std::vector<const char*> argv;
    argv.reserve(utf8.size());
    for (const std::string& arg : utf8)
        argv.push_back(arg.c_str());

    artidx::Arguments arguments;
    try {
        arguments = artidx::ParseArguments(static_cast<int>(argv.size()), argv.data());
    } catch (const artidx::ArgumentError& error) {
        ShowHelp(instance, "artidx-compare: " + error.message + "\n\n" + artidx::WindowHelp());
        return 2;
    }
    if (arguments.help) {
        ShowHelp(instance, artidx::WindowHelp());
        return 0;
    }
    if (arguments.version) {
        MessageBoxW(nullptr, Wide("artidx-compare " ARTIDX_VERSION).c_str(), L"artidx-compare",
                    MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // File completion in the fields needs COM on the window's thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    try {
        TForm1 form(instance);
        std::vector<std::string> files;
        for (int position : arguments.files)
            files.push_back(utf8[static_cast<std::size_t>(position)]);
        form.OpenAtStart(files, arguments.data1, arguments.data2, arguments.patch, arguments.base, arguments.dataBase);
        form.RestorePlace();
        ShowWindow(form.Handle(), IsZoomed(form.Handle()) ? SW_SHOWMAXIMIZED : show);
        UpdateWindow(form.Handle());
        while (form.ProcessMessages(INFINITE)) {
        }
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, Wide(error.what()).c_str(), L"artidx-compare", MB_OK | MB_ICONERROR);
        return 1;
    }
    // A read still waiting for a pipe's writer ends with the process.
    std::_Exit(0);
}
