#include "usage.h"

#include "version.h"

UsageRequest usage_request(int argc, const char* const argv[])
{
    if (argc != 2)
        return UsageRequest::none;
    std::string_view request = argv[1];
    if (request == "--help")
        return UsageRequest::help;
    if (request == "--version")
        return UsageRequest::version;
    return UsageRequest::none;
}

void write_version(Output& out, std::string_view program)
{
    out.write(program);
    out.put(' ');
    out.write(project_version);
    out.put('\n');
    out.write(copyright_notice);
}

void write_option_help(Output& out, std::string_view option, std::string_view help)
{
    out.write("  ");
    out.write(option);
    for (std::size_t column = option.size(); column < 8; ++column)
        out.put(' ');
    out.write(help);
    out.put('\n');
}
