// kolva-cli: the browser's core on the command line, for scripts and for checking a stick by hand.
#include "cli/Commands.h"
#include "cli/TerminalText.h"
#include "cli/TerminalUi.h"
#include "platform/CodePage.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One row of the command table. FindCommand matches the name exactly, and Dispatch calls run with
// the arguments after the name and returns its result as the exit status.
struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>&);
    const char* usage; ///< the synopsis, two or more spaces, then what the command prints
};

// Help lists the rows in this order. A synopsis must hold single spaces only, since the first
// double space in the usage text is where it is cut.
constexpr Command kCommands[] = {
    {"drives", RunDrives, "drives                 the drive letters, their PSP score and the start folder"},
    {"title", RunTitle,
     "title FILE... | title --set FILE TITLE  the title stored in each MP4 file, or set in one"},
    {"next-name", RunNextName, "next-name FOLDER       the next free PSP video name in a folder"},
    {"ls", RunLs, "ls LOCATION            what the browser lists at a location"},
    {"copy", RunCopy,
     "copy SOURCE... TARGET  copies as a drop would: PSP names onto the stick, titles off it"},
    {"move", RunMove,
     "move SOURCE... TARGET  moves as a cut and paste would: PSP names onto the stick, titles off it"},
    {"rename", RunRename, "rename PATH NEWNAME    renames an item in its folder, its thumbnail alongside"},
    {"delete", RunDelete, "delete [--permanent] [--yes] ITEM...  to the trash (a stick's files for good)"},
    {"check", RunCheck,
     "check FILE...          whether the console will list and play each video, or why not"},
    {"convert", RunConvert,
     "convert SOURCE... TARGET  converts each video for the console onto the stick, with its thumbnail"},
    {"thumbnail", RunThumbnail,
     "thumbnail [--force] VIDEO...  makes the missing .THM thumbnail beside each video"},
};

// Holds an errno value, 0 meaning no failure so far; main reads it after the command has returned
// and reports it.
int g_writeError = 0; // the first failure to write the standard output

constexpr const char* kSynopsis = "COMMAND [ARGS]... (kolva-cli --help lists the commands)";

const Command* FindCommand(std::string_view name) {
    for (const auto& command : kCommands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

// Cuts the usage text at its first double space: "ls LOCATION            what the browser lists"
// gives "ls LOCATION". With no double space, find returns npos and the whole text is the synopsis.
std::string_view SynopsisOf(const Command& command) {
    const std::string_view usage = command.usage;
    return usage.substr(0, usage.find("  "));
}

std::string_view SummaryOf(const Command& command) {
    std::string_view usage = command.usage;
    usage.remove_prefix(SynopsisOf(command).size());
    // When nothing but spaces follows the synopsis, find_first_not_of returns npos, and substr
    // would throw for a start past the end; the min turns that into an empty summary.
    return usage.substr(std::min(usage.size(), usage.find_first_not_of(' ')));
}

void PrintHelp() {
    std::printf("usage: kolva-cli COMMAND [ARGS]...\n"
                "The browser's core on the command line: drives, titles, PSP names, listings, copies,\n"
                "moves, renames, deletes and the video tools.\n\n"
                "Commands:\n");
    for (const auto& command : kCommands) {
        std::printf("  %s\n", command.usage);
    }
    std::printf("\nAn argument is a location when it begins with a drive letter and a colon (P:\\MP_ROOT)\n"
                "or is a special folder's name or parsing string; anything else is a file or folder of\n"
                "this machine. Simulated drives: KOLVA_DRIVES='P=removable:FOLDER'.\n\n"
                "Options: --help, --version; kolva-cli COMMAND --help shows one command's usage.\n");
}

// Help asked for anywhere among a command's options.
bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& argument : args) {
        // Whatever follows "--" is an operand, so `delete -- --help` goes on to RunDelete instead
        // of showing help.
        if (argument == "--") {
            return false;
        }
        if (argument == "--help" || argument == "-h") {
            return true;
        }
    }
    return false;
}

// Takes the arguments without the program name and returns the exit status. The program's own
// options count only in first place; a help option later on belongs to the command and is looked
// for once the command is known.
int Dispatch(const std::vector<std::string>& args) {
    if (args.empty()) {
        return UsageError(nullptr, "missing COMMAND");
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h") {
        PrintHelp();
        return 0;
    }
    if (first == "--version") {
        std::printf("kolva-cli %s\n", KOLVA_VERSION);
        return 0;
    }
    const Command* command = FindCommand(first);
    if (!command) {
        // A lone "-" is too short to be an option and is reported as an unknown command.
        const char* what = first.size() > 1 && first[0] == '-' ? "option" : "command";
        return UsageError(nullptr,
                          std::string("unknown ") + what + " '" + cli::ArgumentForOutput(first) + "'");
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Tested before the command runs, so a line that asks for help changes no files, whatever else
    // it holds.
    if (AsksForHelp(rest)) {
        // The synopsis is a view into the middle of a longer string with no terminator at its end,
        // so it is printed by length; the precision of %.*s has to be an int.
        std::printf("usage: kolva-cli %.*s\n%.*s\n", static_cast<int>(SynopsisOf(*command).size()),
                    SynopsisOf(*command).data(), static_cast<int>(SummaryOf(*command).size()),
                    SummaryOf(*command).data());
        return 0;
    }
    return command->run(rest);
}

} // namespace

void PrintOut(std::string_view text) {
    // Standard output is buffered, so a short count may show up here late or not until the flush
    // in main. Only the first failure is kept, as later ones tend to follow from it.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && g_writeError == 0) {
        // EIO stands in when errno is 0, because a stored 0 would read as success.
        g_writeError = errno ? errno : EIO;
    }
}

// Writes the problem and a usage line to the error stream and returns 2, so that callers can
// return its result directly. A null or unknown command name gets the general synopsis instead of
// a command's own.
int UsageError(const char* command, const std::string& problem) {
    const Command* row = command ? FindCommand(command) : nullptr;
    if (row) {
        std::fprintf(stderr, "kolva-cli: %s: %s\nusage: kolva-cli %.*s\n", row->name, problem.c_str(),
                     static_cast<int>(SynopsisOf(*row).size()), SynopsisOf(*row).data());
    } else {
        std::fprintf(stderr, "kolva-cli: %s\nusage: kolva-cli %s\n", problem.c_str(), kSynopsis);
    }
    return 2;
}

int main(int argc, char** argv) {
    // The system's messages (strerror) in the user's language and encoding; the code page of names
    // and titles comes from the same locale.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    platform::GetACP();
    int status = Dispatch(std::vector<std::string>(argv + 1, argv + argc));
    // Output that could not be written is a failure, not a quiet success (a full disk, for one).
    if (std::fflush(stdout) != 0 && g_writeError == 0) {
        g_writeError = errno;
    }
    // Help and version text goes through printf, past the check in PrintOut. The stream's error
    // flag still remembers such a failure, but its errno may be long overwritten, hence the
    // general EIO.
    if (g_writeError == 0 && std::ferror(stdout)) {
        g_writeError = EIO;
    }
    if (g_writeError) {
        std::fprintf(stderr, "kolva-cli: write error: %s\n", std::strerror(g_writeError));
        // Only a success is turned into 1; a command that already failed with 2, say, keeps its 2.
        status = status == 0 ? 1 : status;
    }
    // Told to end (SIGTERM, SIGHUP) while copying or deleting: the work stopped cleanly and said what
    // it did; the caller now learns why the program ended, as from any program that signal ends.
    if (const int signal = cli::TerminalFileOperationUi::StopSignal();
        signal == SIGTERM || signal == SIGHUP) {
        // A signal's default action ends the process without flushing stdio, so pending messages
        // must go out first. Standard output was flushed above.
        std::fflush(stderr);
        // The default action has to be back in place before the raise; with a handler still
        // installed, the signal would run that and the program would end with an ordinary status.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
