#pragma once

// Runs a piece of a test in a forked child of its own (to take another
// user's ids, or to run under a resource limit) and hands back what it
// answered, with how it ended.

#include <functional>
#include <string>
#include <vector>

#include <grp.h>

#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

struct ChildAnswer {
    std::string text; // what the body returned
    int status = 0;   // the child's wait status
};

inline ChildAnswer AnswerOfChild(const std::function<std::string()>& body)
{
    ChildAnswer answer;
    int ends[2];
    if (::pipe(ends) != 0) {
        answer.text = "no pipe";
        return answer;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string text = body();
        (void)!::write(ends[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        answer.text.append(buffer, std::size_t(got));
    ::close(ends[0]);
    ::waitpid(child, &answer.status, 0);
    return answer;
}

// The ids of the user (its groups those given), taken for good; false where
// they cannot be.
inline bool BecomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups = {})
{
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0
           && ::setresuid(uid, uid, uid) == 0;
}

} // namespace TestSupport
