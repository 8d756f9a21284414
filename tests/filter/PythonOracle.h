#pragma once

// Runs a Python oracle written into the test (Debian's interpreter, which
// has numpy, scipy and scikit-learn): the script and its input go into a
// temporary folder, the script writes its answer to a file, one result per
// line.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace FilterTest {

// /usr/bin/python3 SCRIPT IN OUT [extra]; the output's lines. A script that
// fails is a test failure naming what the oracle needs.
inline std::vector<std::string> runPythonOracle(const char* script, const std::function<void(std::ostream&)>& writeInput,
                                                const char* needs, const std::string& extraArgs = std::string())
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    const std::string scriptFile = base + "/oracle.py", in = base + "/in.txt", out = base + "/out.txt";
    std::ofstream(scriptFile) << script;
    {
        std::ofstream f(in);
        writeInput(f);
    }
    const std::string cmd = "/usr/bin/python3 " + scriptFile + " " + in + " " + out + extraArgs;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "the oracle needs " << needs;
    std::vector<std::string> lines;
    std::ifstream f(out);
    std::string line;
    while (std::getline(f, line))
        lines.push_back(line);
    return lines;
}

// The numbers of one line of an oracle's output.
template <typename T>
std::vector<T> numbersOf(const std::string& line)
{
    std::istringstream s(line);
    std::vector<T> values;
    T v;
    while (s >> v)
        values.push_back(v);
    return values;
}

} // namespace FilterTest
