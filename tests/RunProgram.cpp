#include "RunProgram.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace artidx::test {

// Binary mode keeps carriage returns visible to the caller. A file that can't be opened gives an
// empty string, not an error.
std::string Slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns expected text into the bytes a text-mode stream writes on Windows, to match what Slurp
// reads back: "a\nb" becomes "a\r\nb". A "\r\n" already in the text would become "\r\r\n", so pass
// plain newlines.
std::string Printed(const std::string& text)
{
#ifdef _WIN32
    std::string crlf;
    for (const char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
#else
    return text;
#endif
}

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8)
{
    // The first call only measures. As the length is passed explicitly, no terminator is counted,
    // and empty text gives size 0 and an empty result.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// Quoted so that the C runtime's argument parser gives the argument back unchanged.
std::wstring Quoted(const std::wstring& arg)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows their meaning. Before a quote
        // they are doubled and one more escapes the quote, so one backslash and a quote become
        // three backslashes and a quote; before anything else they stay as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

HANDLE Open(const std::wstring& file, bool write)
{
    // The handle must be inheritable, since the child receives it as a standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE handle = CreateFileW(file.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open a test file");
    return handle;
}

}  // namespace

namespace {

// Runs the program with the given standard output, standard error into the file; its status.
int RunWith(const std::filesystem::path& program, const std::vector<std::string>& args, HANDLE input, HANDLE output,
            HANDLE error)
{
    std::wstring line = Quoted(program.wstring());
    for (const auto& arg : args)
        line += L" " + Quoted(Wide(arg));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input;
    start.hStdOutput = output;
    start.hStdError = error;
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    // Wine now and then refuses a start with an internal error while its server is busy starting
    // others: such a start is tried again, twice at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        started = CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &start, &process);
        if (started || GetLastError() != ERROR_INTERNAL_ERROR)
            break;
        Sleep(200);
    }
    const DWORD failure = started ? 0 : GetLastError();
    for (HANDLE handle : {input, output, error})
        CloseHandle(handle);
    if (!started)
        throw std::runtime_error("cannot start " + program.string() + " (error " + std::to_string(failure) + ")");
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

Outcome RunIntoClosedPipe(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& scratch)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0))
        throw std::runtime_error("cannot make a pipe");
    // With the only reading end closed before the child starts, the child's writes to the pipe
    // fail.
    CloseHandle(read);
    const auto errFile = scratch / "stderr.txt";
    const int status = RunWith(program, args, Open(L"NUL", false), write, Open(errFile.wstring(), true));
    return {std::string(), Slurp(errFile), status};
}

Outcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& scratch, const std::filesystem::path* input,
                   const std::filesystem::path* output)
{
    const auto outFile = scratch / "stdout.txt";
    const auto errFile = scratch / "stderr.txt";
    const int status =
        RunWith(program, args, Open(input != nullptr ? input->wstring() : L"NUL", false),
                Open(output != nullptr ? output->wstring() : outFile.wstring(), true), Open(errFile.wstring(), true));
    return {output != nullptr ? std::string() : Slurp(outFile), Slurp(errFile), status};
}

std::filesystem::path ProgramBeside(const char* name)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path() / name;
}

#else

Outcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& scratch, const std::filesystem::path* input,
                   const std::filesystem::path* output)
{
    const auto outFile = scratch / "stdout.txt";
    const auto errFile = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input != nullptr ? input->c_str() : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output != nullptr ? output->c_str() : outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = args;
    all.insert(all.begin(), program.string());
    // These pointers refer into the strings of "all", which must stay unchanged until the spawn;
    // the list must end in a null pointer.
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    for (auto& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program.string());
    int wait = 0;
    waitpid(pid, &wait, 0);
    // A child killed by a signal reports 128 plus its number, as shells do: signal 9 gives 137.
    return {output != nullptr ? std::string() : Slurp(outFile), Slurp(errFile),
            WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait)};
}

std::filesystem::path ProgramBeside(const char* name)
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

#endif

}  // namespace artidx::test
