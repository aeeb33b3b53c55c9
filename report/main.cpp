#include "fatal_error.h"
#include "output.h"
#include "report.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

ReportState state;
TextInput input;
Output out(STDOUT_FILENO);

}

int main(int argc, char* argv[])
{
    state.two_groups = has_two_group_switch(argc, argv);
    auto failure = run_report(state, input, out);
    if (failure)
        write_fatal_error(out, *failure);
    if (int error = out.flush()) {
        std::fprintf(stderr, "TALVORK: write error: %s\n", std::strerror(error));
        return 1;
    }
    return failure ? 1 : 0;
}
