// exec.cpp - WinExec and GetModuleUsage: starting another program and
// telling when it has ended.
//
// WinExec takes the classic single command line, and no shell ever sees
// it. The text is split into words here (SplitCommandLine, exec.h) by the
// classic C run time's rules: blanks separate words; a double quote starts
// or ends a stretch in which blanks belong to the word; backslashes are
// themselves except right before a double quote, where each pair stands
// for one backslash and an odd one makes the quote part of the word. No
// other character means anything. The first word names the program file
// and the words go to SpawnProcess (spawn.h) as the argument vector just
// as they are, so no character of a name or an argument can become a
// command, a redirection, a variable or a pattern.
//
// A name with a '/' names its file, relative to the working directory when
// it does not start with one. A name without a '/' is looked up beside the
// running program and then in the directories of PATH. **Ours:** never in
// the working directory, which the classic search tried first: a file
// that anybody left there must not run in place of the program meant.
//
// The new program gets our environment, working directory and standard
// input and output, but no other open file; every signal at its default
// action and none blocked (a caller may be blocking some while it waits).
// The show command is not passed on: a program on the platform shows its
// windows the way its host does.
//
// Results, the classic ones: the new task's handle (32 or more), or
//   0   the call was made to fail, or memory ran out
//   2   the file was not found
//   3   the path was not found: a directory of the name does not exist
//   5   access denied: the file may not be executed, or is a directory
//   8   not enough memory to start the program
//   11  the file is not a program the system can start
//
// A task is a handle of its own kind, "task1" in the trace; it counts as
// no live object, since the program that started it owns nothing of it.
// GetModuleUsage tells 1 while the task runs and 0 once it has ended.
// Each task has a thread of its own that waits for its end and collects
// it at once, so no task the program started lingers as a zombie, whether
// or not the program ever asks about it (a saver started by Test runs on
// its own); only where no thread could be started, WinExec and
// GetModuleUsage collect the ended tasks. The handle of a task whose end
// GetModuleUsage has reported is freed.
#include "kernel/exec.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "kernel/api.h"
#include "kernel/modules.h"
#include "kernel/spawn.h"

namespace platform::kernel {
namespace {

constexpr UINT kOutOfMemory = 0;
constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kAccessDenied = 5;
constexpr UINT kNoMemoryToStart = 8;
constexpr UINT kNotAProgram = 11;

struct TaskObject : Object {};

// What the thread that waits for a task tells of its end.
struct TaskEnd {
    std::atomic<int> status{0};
    std::atomic<bool> ended{false};  // set after the status
};

struct Task {
    pid_t pid = -1;
    bool ended = false;
    int status = 0;  // once ended: the exit code, or 128 + the signal
    // Set by the thread that waits for the task's end; null when there is
    // no such thread and the task is collected by polling.
    std::shared_ptr<TaskEnd> watched;
};

struct Tasks {
    unsigned generation = ~0u;
    std::map<HANDLE, Task> running;
};

// The tasks this process started, forgotten with the handle table (the
// processes themselves run on).
std::map<HANDLE, Task>& StartedTasks() {
    static auto* tasks = new Tasks;
    if (tasks->generation != HandleGeneration()) {
        tasks->generation = HandleGeneration();
        tasks->running.clear();
    }
    return tasks->running;
}

// Marks every task that has ended, collecting the exit status of those
// that no thread waits for.
void CollectEndedTasks() {
    for (auto& [handle, task] : StartedTasks()) {
        if (task.ended) continue;
        if (task.watched) {
            if (task.watched->ended.load()) {
                task.ended = true;
                task.status = task.watched->status.load();
            }
            continue;
        }
        int status = 0;
        pid_t done = waitpid(task.pid, &status, WNOHANG);
        if (done == task.pid) {
            task.ended = true;
            task.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Someone else collected it (or children are not kept): how it
        // ended is not known.
        if (done < 0 && errno == ECHILD) task.ended = true;
    }
}

// A thread that waits for the process to end and collects it, so that no
// ended task stays a zombie; what it tells holds the task's exit status.
// Null when no thread could be started.
std::shared_ptr<TaskEnd> WatchEnd(pid_t pid) {
#ifdef __EMSCRIPTEN__
    (void)pid;
    return nullptr;
#else
    auto ended = std::make_shared<TaskEnd>();
    try {
        std::thread([pid, ended] {
            int status = 0;
            pid_t done;
            while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
            }
            // Collected elsewhere: how it ended is not known.
            if (done == pid) ended->status.store(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            ended->ended.store(true);
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    return ended;
#endif
}

std::string ProgramDirectory() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The file a program name stands for, or the error value why there is none.
UINT Resolve(const std::string& name, std::string* path) {
    if (name.find('/') != std::string::npos) {
        struct stat st {};
        if (stat(name.c_str(), &st) != 0) {
            if (errno == ENOTDIR) return kPathNotFound;
            if (errno != ENOENT) return kAccessDenied;
            size_t slash = name.rfind('/');
            std::string directory = slash == 0 ? std::string("/") : name.substr(0, slash);
            struct stat dir {};
            return stat(directory.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode) ? kFileNotFound : kPathNotFound;
        }
        if (!S_ISREG(st.st_mode) || access(name.c_str(), X_OK) != 0) return kAccessDenied;
        *path = name;
        return 32;
    }
    std::vector<std::string> directories;
    if (std::string own = ProgramDirectory(); !own.empty()) directories.push_back(own);
    const char* search = std::getenv("PATH");
    std::string list = search ? search : "";
    for (size_t start = 0; start <= list.size();) {
        size_t colon = list.find(':', start);
        if (colon == std::string::npos) colon = list.size();
        // An empty entry means the working directory, which is not searched.
        if (colon > start) directories.push_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    for (const std::string& directory : directories) {
        std::string candidate = directory + "/" + name;
        if (IsExecutableFile(candidate)) {
            *path = candidate;
            return 32;
        }
    }
    return kFileNotFound;
}

UINT ErrorOfSpawn(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return kFileNotFound;
        case EACCES:
        case EPERM:
        case EISDIR: return kAccessDenied;
        case ENOEXEC:
        case ELIBBAD: return kNotAProgram;
        case ENOMEM:
        case EAGAIN: return kNoMemoryToStart;
        default: return kOutOfMemory;
    }
}

// Starts the program; its process id or the error value.
UINT Spawn(const std::string& path, const std::vector<std::string>& words, pid_t* pid) {
#ifdef __EMSCRIPTEN__
    // A page is one program: it starts no other.
    (void)path, (void)words, (void)pid;
    return ErrorOfSpawn(ENOEXEC);
#else
    int error = SpawnProcess(path, words, SpawnOptions{}, pid);
    return error == 0 ? 32 : ErrorOfSpawn(error);
#endif
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            size_t run = 0;
            while (i + run < text.size() && text[i + run] == '\\') ++run;
            bool beforeQuote = i + run < text.size() && text[i + run] == '"';
            word.append(beforeQuote ? run / 2 : run, '\\');
            inWord = true;
            i += run - 1;
            if (beforeQuote && run % 2 == 1) {
                word += '"';
                ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::string QuoteCommandWord(const std::string& word) {
    bool plain = !word.empty();
    for (char c : word) plain = plain && c != ' ' && c != '\t' && c != '"';
    if (plain) return word;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // So are those before the closing quote.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

bool TaskEnded(HINSTANCE task, int* status) {
    CollectEndedTasks();
    auto& tasks = StartedTasks();
    auto it = tasks.find(task);
    if (it == tasks.end() || !it->second.ended) return false;
    *status = it->second.status;
    return true;
}

}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

UINT WinExec(LPCSTR commandLine, UINT show) {
    ApiCall call("WinExec");
    call.Text(commandLine).Arg(show);
    if (call.Fail()) return call.Return(kOutOfMemory);
    CollectEndedTasks();
    std::vector<std::string> words = SplitCommandLine(commandLine ? commandLine : "");
    std::string path;
    UINT result = words.empty() || words[0].empty() ? kFileNotFound : Resolve(words[0], &path);
    pid_t pid = -1;
    if (result >= 32) result = Spawn(path, words, &pid);
    if (result < 32) return call.Return(result);
    HANDLE task = NewHandle(Kind::Task, std::make_unique<TaskObject>(), Counted::No);
    if (!task) {
        // No handle to give: the program runs on, and is collected by the
        // system when this process ends.
        return call.Return(kOutOfMemory);
    }
    StartedTasks()[task] = Task{pid, false, 0, WatchEnd(pid)};
    call.Finish(TraceName(task));
    return task;
}

int GetModuleUsage(HINSTANCE instance) {
    ApiCall call("GetModuleUsage");
    call.Handle(instance);
    if (KindOf(instance) == Kind::Task) {
        CollectEndedTasks();
        auto& tasks = StartedTasks();
        auto it = tasks.find(instance);
        if (it == tasks.end() || !it->second.ended) return call.Return(it == tasks.end() ? 0 : 1);
        // Its end is known now: the handle has served its purpose.
        call.Finish("0");
        tasks.erase(it);
        FreeHandle(instance);
        return 0;
    }
    Module* module = ModuleOf(instance);
    int usage = 0;
    if (module && module->isProgram) {
        usage = 1;
    } else if (module && module->started) {
        usage = module->loads + (module->linked ? 1 : 0);
    }
    return call.Return(usage);
}
