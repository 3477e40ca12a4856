#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// Receives the message of an exception that left an event handler.
using ExceptionHandler = std::function<void(const std::string& message)>;

// Installs the handler every event handler's exception goes to and returns the one before;
// an empty handler brings back the error box.
ExceptionHandler SetExceptionHandler(ExceptionHandler handler);

// Hands the exception in flight to the installed handler.
void HandleException(std::exception_ptr error);

// Wraps an event handler so that its exceptions end at the handler, not inside Qt's dispatch.
template <class Handler>
auto Guarded(Handler handler)
{
    return [handler = std::move(handler)] {
        try {
            handler();
        } catch (...) {
            HandleException(std::current_exception());
        }
    };
}

// The application object: creates the main form and runs the message loop until it closes.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();

    // Creates the main form from its stored layout; the application owns it.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        mainForm_ = std::move(form);
    }

    int Run();

private:
    std::unique_ptr<QWidget> mainForm_;
};

extern TApplication* Application;
