#include "Application.h"

#include <QMessageBox>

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
        InstalledHandler()(QCoreApplication::translate("Application", "An unknown error occurred.").toStdString());
    }
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    Application = this;
}

TApplication::~TApplication()
{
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
