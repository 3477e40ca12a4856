#include "Application.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QUrl>

TApplication* Application = nullptr;

namespace {

void ShowErrorBox(const std::string& message)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          QString::fromStdString(message));
}

ExceptionHandler& InstalledHandler()
{
    static ExceptionHandler handler = ShowErrorBox;
    return handler;
}

}  // namespace

ExceptionHandler SetExceptionHandler(ExceptionHandler handler)
{
    return std::exchange(InstalledHandler(), handler ? std::move(handler) : ExceptionHandler(ShowErrorBox));
}

void HandleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        InstalledHandler()(e.what());
    } catch (...) {
        InstalledHandler()("An unknown error occurred.");
    }
}

QString PathTextAsMeant(const QString& text)
{
    QString path = text;
    // Windows' "Copy as path" puts the path in double quotes.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    if (path.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
        const QUrl url(path);
        if (url.isValid() && url.isLocalFile())
            return url.toLocalFile();
    }
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

std::filesystem::path PathFromText(const QString& text)
{
    const QString path = PathTextAsMeant(text);
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    // The form goes while QApplication and the global pointer still exist, because widgets must
    // not outlive the application object.
    mainForm_.reset();
    Application = nullptr;
}

void TApplication::Initialize() { setQuitOnLastWindowClosed(true); }

int TApplication::Run()
{
    if (mainForm_)
        mainForm_->show();
    return exec();
}
