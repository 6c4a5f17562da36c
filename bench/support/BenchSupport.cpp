#include "bench/support/BenchSupport.h"

#include "platform/PathList.h"
#include "transfer/ShellOperation.h"

#include <algorithm>
#include <cstdlib>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace bench {

TempBase::TempBase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kolva-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempBase::~TempBase() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

bool RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int Rounds(int argc, char** argv, int fallback) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

int RunShellOperation(unsigned wFunc, const std::vector<std::string>& locations, const char* target,
                      YesUi& ui) {
    const std::string list = platform::MakePathList(locations);
    FileOperationRequest request;
    request.pathList = list.data();
    request.capacity = list.size();
    request.target = target;
    request.wFunc = wFunc;
    request.flags = platform::FOF_ALLOWUNDO;
    return ::RunShellOperation(request, ui).shellResult;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace bench
