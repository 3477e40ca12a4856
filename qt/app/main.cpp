#include "Unit1.h"
#include "behaviour/WindowArguments.h"
#include "widgets/Application.h"
#include "widgets/Translations.h"

#include "artidx/Version.h"

#include <QFile>
#include <QIcon>

#include <cstdio>
#include <string>

namespace {

// Help, version and usage errors are answered before any window, so they need no display.
int Answer(const artidx::Arguments& arguments)
{
    const std::string help = artidx::WindowHelp() + artidx::ToolkitHelpLine("-platform and -style for Qt");
    const int written = arguments.help
                            ? std::fputs(help.c_str(), stdout)
                            : std::fputs("artidx-compare " ARTIDX_VERSION "\n" ARTIDX_VERSION_NOTICE, stdout);
    if (written < 0 || std::fflush(stdout) != 0) {
        std::fputs("artidx-compare: write error on standard output\n", stderr);
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    artidx::Arguments arguments;
    try {
        // Qt's own options are Qt's: QApplication takes them off the command line.
        arguments = artidx::ParseArguments(
            argc, argv,
            {{"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
              "qwindowicon", "style", "stylesheet", "display", "geometry", "title", "name", "session", "qmljsdebugger"},
             {"reverse", "nograb", "dograb", "sync", "widgetcount", "qwindowalwaysontop"}});
    } catch (const artidx::ArgumentError& error) {
        std::fprintf(stderr, "artidx-compare: %s\nTry 'artidx-compare --help' for more information.\n",
                     error.message.c_str());
        return 2;
    }
    if (arguments.help || arguments.version)
        return Answer(arguments);

    QStringList files;
    for (const int i : arguments.files)
        files.push_back(QFile::decodeName(argv[i]));
    const QStringList data = {QFile::decodeName(arguments.data1.c_str()), QFile::decodeName(arguments.data2.c_str())};
    TApplication application(argc, argv);
    const Translations translations;
    // Docks and task bars find the desktop entry by this name, and group the window with it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.artidx.compare"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.artidx.compare"),
                                                 QIcon(QStringLiteral(":/icons/org.artidx.compare.ico"))));
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->RestorePlace();
    Form1->OpenAtStart(files, data, QFile::decodeName(arguments.patch.c_str()),
                       {QFile::decodeName(arguments.base.c_str()), QFile::decodeName(arguments.dataBase.c_str())});
    return Application->Run();
}
