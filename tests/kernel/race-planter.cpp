// The second user of the settings race test: watches a shared folder and,
// into every folder that appears in it, puts links named as a program's
// private copies are named (the first to the victim's file, the second
// dangling into the planter's own folder) and a FIFO, at once, as fast as
// inotify tells, until killed.
// usage: race-planter SHARED VICTIM THEIRS NAME...
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fputs("usage: race-planter SHARED VICTIM THEIRS NAME...\n", stderr);
        return 2;
    }
    const std::string shared = argv[1], victim = argv[2], theirs = argv[3];
    const std::vector<std::string> names(argv + 4, argv + argc);
    const int fd = inotify_init();
    if (fd < 0 || inotify_add_watch(fd, shared.c_str(), IN_CREATE | IN_ONLYDIR) < 0) {
        std::perror("inotify");
        return 1;
    }
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return 1;
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->len == 0)
                continue;
            const std::string folder = shared + "/" + event->name;
            for (int round = 0; round < 3; ++round)
                for (std::size_t i = 0; i < names.size(); ++i) {
                    const std::string target = folder + "/" + names[i];
                    if (i == 0)
                        (void)symlink(victim.c_str(), target.c_str());
                    else if (i == 1)
                        (void)symlink((theirs + "/got-" + event->name).c_str(), target.c_str());
                    else
                        (void)mkfifo(target.c_str(), 0666);
                }
        }
    }
}
