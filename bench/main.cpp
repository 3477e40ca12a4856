// One run measures the core and the window, so the window needs an application object, and
// settings of its own: a benchmark never writes the user's.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/artidx-bench-settings-XXXXXX"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Qt's runtime folder, where none is set, is of the run too, not one left in the temporary folder.
    setenv("XDG_RUNTIME_DIR", settings.path().toLocal8Bit().constData(), 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
