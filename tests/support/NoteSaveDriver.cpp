// Saves the note over and over in child processes, for a test that kills them at random moments.
// For each line read from standard input, holding a number, it forks a child and tells the
// child's process id on standard output ("child <pid>"). The child saves checkable texts with
// the ids after that number, as fast as it can, and tells each id ("<id>") once its save has
// returned: from then on the note must never hold an older text. Once the child has ended, it
// says "ended". Forking, instead of starting a program per kill, keeps each round short.

#include "core/storage/CheckableText.h"
#include "core/storage/SaveNoteService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void SaveForever(int id)
{
    using Vellumory::Core::Storage::SaveNoteService;
    for (;;) {
        ++id;
        const int length = int(qint64(id) * 7919 % (qint64{128} * 1024));
        if (!SaveNoteService::SaveImmediate(Vellumory::Testing::CheckableText(id, length))) {
            std::printf("%d\n", id);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main()
{
    // Ends with the test that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // What every child needs is set up once here, so a child starts saving at once.
    Vellumory::Core::Storage::SaveNoteService::FilePath();
    Vellumory::Core::Storage::NoteCodec::Encode(Vellumory::Testing::CheckableText(0, 1));
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const int first = std::atoi(line);
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            // A child outliving the driver would go on saving.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            SaveForever(first);
        }
        std::printf("child %d\n", int(child));
        std::fflush(stdout);
        if (child > 0)
            ::waitpid(child, nullptr, 0);
        std::printf("ended\n");
        std::fflush(stdout);
    }
    return 0;
}
