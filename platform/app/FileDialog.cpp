/*
 * Gets a file path from the user through a zenity child process, or settles on one without asking
 * when no dialog can be shown. current picks the implementation on first use and keeps it in slot;
 * browse then hands its answer to the main thread as a posted task. The zenity variant blocks on
 * its child processes, so it does that work on a detached thread. documentsDirectory stands apart
 * from the dialogs and reads the user-dirs file on each call.
 */
#include "platform/app/FileDialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/app/MainThread.h"
#include "platform/core/Trace.h"

extern char** environ;

namespace platform {

namespace {

namespace fs = std::filesystem;

// Gives the first match in PATH order that access reports as executable, or an empty string. Empty
// and relative entries are skipped: with PATH "bin::/usr/bin" only /usr/bin is searched.
String findOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    String all(path);
    size_t start = 0;
    // After the last entry end equals all.size(), so start becomes size + 1 and the loop ends.
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == String::npos) end = all.size();
        String dir = all.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') {
            String candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Runs a program with a fixed argument vector (no shell) and gives its standard output and
// exit status.
bool run(const String& program, const std::vector<String>& args, String& output, int& status) {
    int pipeFd[2];
    // O_CLOEXEC keeps both pipe ends from leaking into the child; the copy that dup2 makes on its
    // standard output does not carry the flag and stays open.
    if (::pipe2(pipeFd, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const String& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFd[1]);
    if (rc != 0) {
        ::close(pipeFd[0]);
        return false;
    }
    // Reading ends only at end of file, which needs the parent's own write end closed first, as
    // above. Waiting for the child before reading could deadlock once its output filled the pipe.
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    ::close(pipeFd[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    // A child ended by a signal gives -1, which callers testing for 0 take as a failure.
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return true;
}

// The save dialog of zenity, run on a worker thread.
class ZenityFileDialog : public FileDialog {
public:
    explicit ZenityFileDialog(String program) : program_(std::move(program)) {}

    void browse(Type type, const String& filter, const String& startFolder, const String& suggestedName,
                NameFix fixName, Answer answer) override {
        // A local copy, because using program_ in the lambda would capture this, and setCurrent
        // may destroy the dialog while the thread still runs.
        String program = program_;
        std::thread([=] {
            std::vector<String> args{"--file-selection"};
            if (type == Type::SAVE) args.push_back("--save");
            String start = startFolder.empty() ? String() : startFolder + "/";
            args.push_back("--filename=" + start + suggestedName);
            if (!filter.empty()) args.push_back("--file-filter=" + filter);
            String out;
            int status = 1;
            std::optional<String> chosen;
            // Cancelling makes zenity exit with a nonzero status, so chosen stays empty and the
            // answer is none.
            if (run(program, args, out, status) && status == 0) {
                while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
                if (!out.empty()) chosen = fixName ? fixName(out) : out;
            }
            // Replacing needs an explicit yes: a refusal, or a question that cannot be started,
            // turns the answer into none.
            if (chosen && type == Type::SAVE && fs::exists(*chosen)) {
                String confirm;
                int answerStatus = 1;
                const String text =
                    "Replace the existing file " + fs::path(*chosen).filename().string() + "?";
                if (!run(program, {"--question", "--text=" + text}, confirm, answerStatus) ||
                    answerStatus != 0)
                    chosen.reset();
            }
            MainThread::post([answer, chosen] { answer(chosen); });
        }).detach();
    }

private:
    String program_;
};

// Without a dialog program: the file goes into the start folder under the suggested name.
class FolderFileDialog : public FileDialog {
public:
    void browse(Type type, const String&, const String& startFolder, const String& suggestedName,
                NameFix fixName, Answer answer) override {
        if (type != Type::SAVE) {
            // Posted although the outcome is already known, so the caller gets its answer the same
            // way as from a real dialog.
            MainThread::post([answer] { answer(std::nullopt); });
            return;
        }
        // With an error_code a failure does not throw; the path is answered either way.
        std::error_code ec;
        fs::create_directories(startFolder, ec);
        String path = (fs::path(startFolder) / suggestedName).string();
        if (fixName) path = fixName(path);
        VX_TRACE("FileDialog", "browse", "No file dialog available; saving as " + path);
        MainThread::post([answer, path] { answer(path); });
    }
};

// A null slot means that no dialog has been chosen yet. There is no lock here, so current and
// setCurrent belong on one thread.
std::unique_ptr<FileDialog>& slot() {
    static std::unique_ptr<FileDialog> dialog;
    return dialog;
}

}  // namespace

// The choice is kept, so a later change of PATH or display has no effect until setCurrent(nullptr)
// empties the slot. The reference is valid until the next setCurrent.
FileDialog& FileDialog::current() {
    std::unique_ptr<FileDialog>& d = slot();
    if (!d) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        String zenity = findOnPath("zenity");
        if (!zenity.empty() && ((display && *display) || (wayland && *wayland)))
            d = std::make_unique<ZenityFileDialog>(zenity);
        else
            d = std::make_unique<FolderFileDialog>();
    }
    return *d;
}

void FileDialog::setCurrent(std::unique_ptr<FileDialog> dialog) { slot() = std::move(dialog); }

String documentsDirectory() {
    const char* homeEnv = std::getenv("HOME");
    const String home = homeEnv ? homeEnv : "";
    String config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (!home.empty())
        config = home + "/.config";
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        String line;
        while (std::getline(in, line)) {
            const String key = "XDG_DOCUMENTS_DIR=\"";
            // The size check keeps the key's own quote from passing as the closing one. With
            // HOME=/home/u, the line XDG_DOCUMENTS_DIR="$HOME/Docs" gives $HOME/Docs and then
            // /home/u/Docs.
            if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
            String value = line.substr(key.size(), line.size() - key.size() - 1);
            if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
            // An empty or relative value is passed over and the search goes on.
            if (!value.empty() && value[0] == '/') return value;
        }
    }
    return home.empty() ? String("Documents") : home + "/Documents";
}

}  // namespace platform
