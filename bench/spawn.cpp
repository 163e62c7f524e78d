/*
 * Runs a child with its stdout and stderr joined in one pipe, and searches PATH for a program. The
 * parent drains the pipe to end of file before it waits for the child. In the other order, a child
 * writing more than the pipe holds would block for good.
 */
#include "spawn.hpp"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

int run_to_end(const std::vector<std::string>& argv, const std::string& directory,
               std::string& output, const std::vector<std::string>* env) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> environment;
    if (env != nullptr) {
        for (const std::string& e : *env) {
            environment.push_back(const_cast<char*>(e.c_str()));
        }
        environment.push_back(nullptr);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        close(pipe_fds[0]);
        dup2(pipe_fds[1], 1);
        dup2(pipe_fds[1], 2);
        if (chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        if (env != nullptr) {
            execvpe(args[0], args.data(), environment.data());
        } else {
            execvp(args[0], args.data());
        }
        // _exit leaves alone the stdio buffers copied from the parent, which exit would flush a
        // second time. The caller gets 127 inside a wait status, so it needs WEXITSTATUS to read
        // it.
        _exit(127);
    }
    // While the parent holds this end open, read can't report end of file and the loop below would
    // not finish.
    close(pipe_fds[1]);
    output.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipe_fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // Without a further colon, end is the size: in "/bin:/usr/bin" the entries end at 4 and
        // 13, then start is 14 and the loop stops.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}
